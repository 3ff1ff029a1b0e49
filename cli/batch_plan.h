#pragma once

#include <string>
#include <vector>

#include "cli/batch_settings.h"

namespace tessary {

// One INPUT of a batch and where it is saved.
struct PlannedPicture {
    std::string input;
    std::string output;
    std::string refusal;  // why it is not run (its output is another's); empty to run it
};

struct BatchPlan {
    std::vector<PlannedPicture> pictures;  // this shard's, in sorted order
    std::string error;                     // a usage error: nothing may run
};

// Sorts `inputs` by their bytes, names each one's output (the INPUT itself
// with --in-place; else in the output folder, under its file name or its
// path inside the --keep-tree root) and keeps this shard's part. Every shard
// plans over the whole list, so each agrees with the others on which INPUT
// owns an output that several would save to: the first in sorted order; a
// later one, a path listed again included, is refused. Touches no file.
BatchPlan planBatch(std::vector<std::string> inputs, const BatchSettings& settings, bool inPlace);

}  // namespace tessary
