/*
 * Checks the wording of the progress text and then the bytes a ProgressLine writes to a terminal,
 * using a temporary file in its place.
 */
#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tessary {
namespace {

TEST(ProgressLineTest, TextSaysDoneFailedPaceAndTimeLeft) {
    // The pace counts just the last number, pictures really run, not the skipped ones: 100 in 40 s
    // is 2.5 a second. The 280 left then take 112 s, shown as 1:52.
    const struct {
        BatchCounts counts;
        double seconds;
        const char* text;
    } cases[] = {
        {{400, 0, 0, 0}, 0.0, "0/400 done, 0 failed"},
        {{400, 30, 0, 0}, 2.0, "30/400 done, 0 failed"},  // all skipped: no pace yet
        {{400, 120, 3, 100}, 40.0, "120/400 done, 3 failed, 2.5 pictures/s, 1:52 left"},
        {{100000, 50, 0, 50}, 2.0, "50/100000 done, 0 failed, 25 pictures/s, 1:06:38 left"},
        {{10, 10, 1, 10}, 4.0, "10/10 done, 1 failed, 2.5 pictures/s"},
    };
    for (const auto& c : cases) EXPECT_EQ(progressText(c.counts, c.seconds), c.text);
}

TEST(ProgressLineTest, MessagesGoAboveTheLineAndNothingIsDrawnWhenHidden) {
    for (const bool shown : {true, false}) {
        std::FILE* terminal = std::tmpfile();
        ProgressLine line(terminal, shown);
        line.update({2, 0, 0, 0});
        line.message("tessary-cli: can't read a.png");
        line.update({2, 1, 1, 1});
        line.finish({2, 2, 1, 2});
        std::rewind(terminal);
        char buffer[512] = {};
        // fread returns the count read, so the zero lands right after the text.
        buffer[std::fread(buffer, 1, sizeof buffer - 1, terminal)] = 0;
        std::fclose(terminal);
        const std::string text = buffer;
        if (!shown) {
            EXPECT_EQ(text, "tessary-cli: can't read a.png\n");
            continue;
        }
        // \r\033[K goes back to the line's start and clears it, so the message replaces the old
        // progress text and the next update draws below it.
        EXPECT_EQ(text.rfind("\r\033[K0/2 done, 0 failed\r\033[Ktessary-cli: can't read a.png\n"
                             "\r\033[K1/2 done, 1 failed",
                             0),
                  0u)
            << text;
        EXPECT_NE(text.find("\r\033[K2/2 done, 1 failed"), std::string::npos) << text;
        // finish ends the line, so later output starts on a fresh one.
        EXPECT_EQ(text.back(), '\n');
    }
}

}  // namespace
}  // namespace tessary
