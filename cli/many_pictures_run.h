#pragma once

#include <cstdio>
#include <string>

#include "cli/cli_options.h"

namespace tessary {

// Runs the operations on every INPUT of a batch, several pictures at a time,
// each saved where the plan puts it; a picture that fails is reported and
// the others go on. Returns the exit status: 0 when every picture was done
// or skipped; 1 when any failed, after a line with the count on `errors`;
// 2 when nothing ran because of a usage error, which is then in
// `usageError` for the caller to print with the usage.
int runManyPictures(const CliOptions& options, std::FILE* standardInput, std::FILE* errors,
                    bool errorsIsTerminal, std::string& usageError);

}  // namespace tessary
