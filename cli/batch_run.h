#pragma once

#include <cstdio>

#include "cli/cli_options.h"

namespace tessary {

// Reads INPUT, runs the operations through the window's own tools, saves and
// prints what was asked. Returns the exit status: 0, or 1 after one line on
// `errors`: "can't read PATH", "can't write PATH", or an operation that lies
// wholly outside the picture, in which case nothing is written. Where the
// engine says why it can't read ("too large: WxH"), the reason follows on
// the same line after ": ".
int runBatch(const CliOptions& options, std::FILE* output, std::FILE* errors);

}  // namespace tessary
