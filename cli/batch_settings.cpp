/*
 * Recognises the options of a run over many pictures and stores their values in BatchSettings. The
 * caller asks batchOptionValues how many values an option takes, then passes both to
 * applyBatchOption, which returns any usage error as text. A new option needs a row in
 * kBatchOptions, which both consult, and a branch in applyBatchOption.
 */
#include "cli/batch_settings.h"

#include <charconv>

namespace tessary {

namespace {

struct BatchOption {
    std::string_view name;
    int values;
    bool meansList;  // given alone with one INPUT, it still asks for a batch
};
constexpr BatchOption kBatchOptions[] = {
    {"--out-dir", 1, true},     {"--keep-tree", 1, true},       {"--files-from", 1, true},
    {"-0", 0, true},            {"-j", 1, false},               {"--report", 1, true},
    {"--skip-existing", 0, true}, {"--shard", 1, true},         {"--progress", 0, false},
    {"--quiet", 0, false},
};

bool parseWhole(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Reaching the end is required, so "4x" fails, as does a number too large for int.
    return error == std::errc() && stop == end;
}

// Workers beyond this would each hold a text reader and a picture for no gain.
constexpr int kMostJobs = 1024;

}  // namespace

int batchOptionValues(std::string_view option) {
    for (const BatchOption& known : kBatchOptions)
        if (known.name == option) return known.values;
    return -1;
}

std::string applyBatchOption(std::string_view option, std::string_view value,
                             BatchSettings& settings) {
    for (const BatchOption& known : kBatchOptions)
        if (known.name == option && known.meansList) settings.asked = true;
    const std::string given(value);
    // -j and --shard are left out because an empty value fails their number parsing below and gets
    // a message that says what they take.
    if (batchOptionValues(option) == 1 && value.empty() && option != "-j" && option != "--shard")
        return std::string(option) + " needs a path";
    if (option == "--out-dir") {
        settings.outDir = given;
    } else if (option == "--keep-tree") {
        settings.keepTree = given;
    } else if (option == "--files-from") {
        settings.filesFrom = given;
    } else if (option == "-0") {
        settings.nulSeparated = true;
    } else if (option == "-j") {
        if (!parseWhole(value, settings.jobs) || settings.jobs < 1 || settings.jobs > kMostJobs)
            return "-j takes a number of pictures at a time from 1 to " +
                   std::to_string(kMostJobs) + ", not " + given;
    } else if (option == "--report") {
        settings.report = given;
    } else if (option == "--skip-existing") {
        settings.skipExisting = true;
    } else if (option == "--shard") {
        const std::size_t slash = value.find('/');
        // K counts from 0: "3/4" is the last of four shards and "4/4" is refused. N must be at
        // least 1 because planBatch takes a remainder by it.
        if (slash == std::string_view::npos || !parseWhole(value.substr(0, slash), settings.shard) ||
            !parseWhole(value.substr(slash + 1), settings.shards) || settings.shards < 1 ||
            settings.shard < 0 || settings.shard >= settings.shards)
            return "--shard takes K/N, with K from 0 to N-1, not " + given;
    } else if (option == "--progress") {
        settings.progress = ProgressShown::Always;
    } else if (option == "--quiet") {
        settings.progress = ProgressShown::Never;
    }
    return {};
}

}  // namespace tessary
