#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace tessary {

struct BatchCounts {
    int total = 0;
    int done = 0;      // ended in any way, skipped ones included
    int failed = 0;
    int worked = 0;    // read and run rather than skipped: they set the pace
};

// "120/400 done, 3 failed, 2.5 pictures/s, 1:52 left" after `seconds` of work.
std::string progressText(const BatchCounts& counts, double seconds);

// The progress line on a terminal, redrawn in place, at most a few times a
// second; messages printed through it go above it.
class ProgressLine {
public:
    // Shows nothing when `shown` is false; messages still pass.
    ProgressLine(std::FILE* terminal, bool shown);

    void update(const BatchCounts& counts);  // redraws when enough time has passed
    void message(const std::string& line);   // a whole line, without its newline
    void finish(const BatchCounts& counts);  // the last state, left on its line

private:
    void draw(const BatchCounts& counts);
    double elapsed() const;

    std::FILE* terminal_;
    bool shown_;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace tessary
