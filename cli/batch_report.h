#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch_run.h"

namespace tessary {

// The text of a JSON string holding `bytes`: UTF-8 passes as it is, and each
// byte that isn't part of valid UTF-8 (file names need not be) becomes
// \udc80 to \udcff, as Python's surrogateescape reads it, so the original
// bytes can be had back.
std::string jsonString(std::string_view bytes);

enum class PictureStatus { Ok, Failed, Skipped };

// One line of a batch's report, without its newline.
std::string reportLine(const std::string& input, const std::string& output, PictureStatus status,
                       const PictureRun* run, double seconds);

// The report file of a batch: JSON Lines, each line written whole and
// flushed as soon as its picture ends, so that a report cut short by a kill
// is valid up to its last line. Lines are added to what the file holds, so
// the report of a resumed run holds the whole job.
class BatchReport {
public:
    ~BatchReport();
    // An empty string, or why the file can't be written.
    std::string open(const std::string& path);
    bool add(const std::string& line);  // false when the line could not be written

private:
    int fd_ = -1;
};

}  // namespace tessary
