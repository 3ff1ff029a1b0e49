/*
 * Turns batch counts into a line of text and keeps that line current on a terminal. Both update
 * and finish write through draw, which ends without a newline, so the next draw can erase the line
 * and write over it. The drawn_ flag tells whether such a line is standing; message resets it, and
 * the next update then redraws without waiting.
 */
#include "cli/progress_line.h"

#include <cmath>

namespace tessary {

namespace {

// Redrawing more often than this only makes the terminal the bottleneck.
constexpr std::chrono::milliseconds kRedrawEvery(200);

// Erases the line the cursor is on.
constexpr char kClearLine[] = "\r\033[K";

// Hours appear only from 3600 seconds up: 3725 gives "1:02:05", 112 gives "1:52".
std::string clockText(double seconds) {
    const long whole = std::lround(seconds);
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60,
                      whole % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progressText(const BatchCounts& counts, double seconds) {
    std::string text = std::to_string(counts.done) + "/" + std::to_string(counts.total) +
                       " done, " + std::to_string(counts.failed) + " failed";
    // With nothing worked on the rate would be zero, and the time left is divided by it.
    if (counts.worked == 0 || seconds <= 0) return text;
    // With 120 of 400 done, 100 of them worked on in 40 seconds, the rate is 2.5 and the other 280
    // need 112 seconds.
    const double rate = counts.worked / seconds;
    char pace[64];
    std::snprintf(pace, sizeof pace, ", %.*f pictures/s", rate < 10 ? 1 : 0, rate);
    text += pace;
    if (counts.done < counts.total)
        text += ", " + clockText((counts.total - counts.done) / rate) + " left";
    return text;
}

ProgressLine::ProgressLine(std::FILE* terminal, bool shown) : terminal_(terminal), shown_(shown) {}

double ProgressLine::elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void ProgressLine::draw(const BatchCounts& counts) {
    std::fprintf(terminal_, "%s%s", kClearLine, progressText(counts, elapsed()).c_str());
    std::fflush(terminal_);
    drawn_ = true;
    lastDrawn_ = std::chrono::steady_clock::now();
}

void ProgressLine::update(const BatchCounts& counts) {
    if (shown_ && (!drawn_ || std::chrono::steady_clock::now() - lastDrawn_ >= kRedrawEvery))
        draw(counts);
}

void ProgressLine::message(const std::string& line) {
    if (drawn_) std::fputs(kClearLine, terminal_);
    std::fprintf(terminal_, "%s\n", line.c_str());
    drawn_ = false;
    std::fflush(terminal_);
}

void ProgressLine::finish(const BatchCounts& counts) {
    if (!shown_) return;
    // Bypasses the redraw interval, so the final counts always reach the line.
    draw(counts);
    std::fputc('\n', terminal_);
    std::fflush(terminal_);
}

}  // namespace tessary
