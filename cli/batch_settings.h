#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessary {

enum class ProgressShown { WhenTerminal, Always, Never };

// How a run over many pictures finds them, where it saves them and how it
// goes about it: the options beside the operations.
struct BatchSettings {
    std::vector<std::string> inputs;  // the INPUTs named on the command line
    std::string filesFrom;            // a list of INPUTs, "-" for standard input
    bool nulSeparated = false;        // the list's names end in NUL, not newline
    std::string outDir;               // save each picture in this folder
    std::string keepTree;             // under its path relative to this folder
    int jobs = 0;                     // pictures at a time; 0: one per processor
    std::string report;               // JSON Lines, one line per picture
    bool skipExisting = false;        // leave pictures whose output is up to date
    int shard = 0;                    // take the pictures whose place in the
    int shards = 1;                   // sorted list is `shard` modulo `shards`
    ProgressShown progress = ProgressShown::WhenTerminal;
    // Whether any option was given that only a run over a list means:
    // the list, the folder, the report, resuming or sharding.
    bool asked = false;
};

// How many values a batch option takes, 0 or 1; -1 for any other argument.
int batchOptionValues(std::string_view option);

// Takes a batch option and its value into `settings`. Returns the usage
// error, or an empty string.
std::string applyBatchOption(std::string_view option, std::string_view value,
                             BatchSettings& settings);

}  // namespace tessary
