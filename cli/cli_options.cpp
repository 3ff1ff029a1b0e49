#include "cli/cli_options.h"

#include <charconv>

#include "tools/tool_state.h"

namespace tessary {

const char kCliUsage[] =
    "usage: tessary-cli INPUT [OPERATION...] (-o OUTPUT | --in-place | --info)\n"
    "  --block N        block size 2..15 (default 10) for the operations after it\n"
    "  --mosaic         the whole picture into blocks of the block size\n"
    "  --gray           the whole picture into gray\n"
    "  --mosaic-at X,Y  a mosaic square, as the brush pressed at canvas point (X,Y)\n"
    "  --gray-at X,Y    a gray square, likewise\n"
    "  -o PATH          save to PATH: .jpg as JPEG, .png as PNG, anything else BMP,\n"
    "                   at the bit depth the picture was read with\n"
    "  --in-place       save over INPUT\n"
    "  --depth N        save at N bits per pixel: 1, 2, 4, 8, 24 or 32\n"
    "  --info           print \"WIDTH HEIGHT DEPTH FILEDEPTH\" after the operations\n"
    "  --help           print this text\n"
    "Operations run in the order given. INPUT is written only with --in-place.\n"
    "Exit status: 0 done, 1 a file can't be read or written, 2 a usage error.\n";

namespace {

// A whole decimal integer, optionally negative; nothing around it.
bool parseInt(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

bool parsePoint(std::string_view text, int& x, int& y) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) return false;
    return parseInt(text.substr(0, comma), x) && parseInt(text.substr(comma + 1), y);
}

bool isWritableDepth(int depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
}

CliParseResult usageError(std::string message) {
    CliParseResult result;
    result.outcome = CliParseOutcome::UsageError;
    result.error = std::move(message);
    return result;
}

}  // namespace

CliParseResult parseCliArguments(const std::vector<std::string_view>& arguments) {
    CliParseResult result;
    CliOptions& options = result.options;
    bool haveInput = false;
    bool haveOutput = false;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        const bool takesValue = argument == "--block" || argument == "--mosaic-at" ||
                                argument == "--gray-at" || argument == "-o" ||
                                argument == "--depth";
        if (takesValue && i + 1 == arguments.size())
            return usageError(std::string(argument) + " needs a value");
        const std::string_view value = takesValue ? arguments[++i] : std::string_view();

        if (argument == "--help") {
            result.outcome = CliParseOutcome::Help;
            return result;
        } else if (argument == "--block") {
            int size = 0;
            if (!parseInt(value, size) || size < kMinBlockSize || size > kMaxBlockSize)
                return usageError("block size must be 2..15, not " + std::string(value));
            options.operations.push_back({BatchStep::SetBlockSize, size, 0, 0});
        } else if (argument == "--mosaic") {
            options.operations.push_back({BatchStep::MosaicAll, 0, 0, 0});
        } else if (argument == "--gray") {
            options.operations.push_back({BatchStep::GrayAll, 0, 0, 0});
        } else if (argument == "--mosaic-at" || argument == "--gray-at") {
            int x = 0, y = 0;
            if (!parsePoint(value, x, y))
                return usageError(std::string(argument) + " takes X,Y, not " + std::string(value));
            const BatchStep step = argument == "--mosaic-at" ? BatchStep::MosaicAt : BatchStep::GrayAt;
            options.operations.push_back({step, 0, x, y});
        } else if (argument == "-o" || argument == "--in-place") {
            if (haveOutput) return usageError("give one of -o OUTPUT and --in-place, once");
            haveOutput = true;
            options.inPlace = argument == "--in-place";
            if (!options.inPlace) {
                if (value.empty()) return usageError("-o needs a path");
                options.output = std::string(value);
            }
        } else if (argument == "--depth") {
            if (!parseInt(value, options.outputDepth) || !isWritableDepth(options.outputDepth))
                return usageError("depth must be 1, 2, 4, 8, 24 or 32, not " + std::string(value));
        } else if (argument == "--info") {
            options.info = true;
        } else if (argument.size() > 1 && argument.front() == '-') {
            return usageError("unknown option " + std::string(argument));
        } else if (haveInput) {
            return usageError("one INPUT only; " + std::string(argument) + " is a second");
        } else if (argument.empty()) {
            return usageError("INPUT is an empty path");
        } else {
            options.input = std::string(argument);
            haveInput = true;
        }
    }

    if (!haveInput) return usageError("no INPUT");
    if (options.inPlace) options.output = options.input;
    if (options.output.empty() && !options.info)
        return usageError("nothing to write: give -o OUTPUT, --in-place or --info");
    if (options.outputDepth != 0 && options.output.empty())
        return usageError("--depth needs -o OUTPUT or --in-place");
    result.outcome = CliParseOutcome::Run;
    return result;
}

}  // namespace tessary
