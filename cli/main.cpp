// tessary-cli: the window's picture commands for many pictures and for scripts.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_run.h"
#include "cli/cli_options.h"
#include "cli/many_pictures_run.h"

namespace {

int usageError(const std::string& message) {
    std::fprintf(stderr, "tessary-cli: %s\n%s", message.c_str(), tessary::kCliUsage);
    return 2;
}

// -o may not reach INPUT under another name (a link, "./", a different case
// on a folding file system): INPUT is written only when --in-place says so.
bool namesSameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tessary;
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const CliParseResult parsed = parseCliArguments(arguments);
    if (parsed.outcome == CliParseOutcome::Help) {
        std::fputs(kCliUsage, stdout);
        return 0;
    }
    if (parsed.outcome == CliParseOutcome::UsageError) return usageError(parsed.error);
    const CliOptions& options = parsed.options;
    if (options.batch) {
        std::string error;
        const int status = runManyPictures(options, stdin, stderr, isatty(STDERR_FILENO), error);
        return error.empty() ? status : usageError(error);
    }
    if (!options.inPlace && !options.output.empty() && namesSameFile(options.input, options.output))
        return usageError("-o names INPUT itself; --in-place writes over INPUT");
    return runBatch(options, stdout, stderr);
}
