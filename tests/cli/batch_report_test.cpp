/*
 * Pins down the JSON text of a batch run's report: the escaping of one string, the line for one
 * picture, and how lines are appended to a file. Strings and lines are compared whole, so key
 * order, spacing and rounding count as much as the values. The report itself is opened first and
 * then added to, once on a temporary file and once on a path that can't be opened.
 */
#include "cli/batch_report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace tessary {
namespace {

TEST(BatchReportTest, JsonStringsKeepEveryByte) {
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::string bytes;
        std::string json;
    } cases[] = {
        {"plain", "a b.png", "\"a b.png\""},
        {"quotes and backslashes", "a\"b\\c", "\"a\\\"b\\\\c\""},
        {"newline and controls", "a\nb\tc\x7f", "\"a\\nb\\u0009c\\u007f\""},
        {"NUL", "a\0b"s, "\"a\\u0000b\""},
        {"UTF-8 passes", "caf\xc3\xa9 \xf0\x9f\x93\xb7", "\"caf\xc3\xa9 \xf0\x9f\x93\xb7\""},
        {"stray bytes", "\xff" "a\xc3", "\"\\udcffa\\udcc3\""},
        {"overlong slash", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
        {"surrogate half", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
        {"past U+10FFFF", "\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},
    };
    for (const auto& c : cases) EXPECT_EQ(jsonString(c.bytes), c.json) << c.name;
}

TEST(BatchReportTest, LinesSayWhatEachPictureCameTo) {
    PictureRun done;
    done.ok = true;
    done.width = 640;
    done.height = 480;
    // Boxes go in as left, top, right, bottom and come out as x, y, width, height: {10, 20, 50,
    // 80} gives [10,20,40,60]. An operation without boxes is still listed.
    done.hidden = {{"--mosaic-faces", {{10, 20, 50, 80}, {0, 0, 1, 1}}}, {"--cover-text email", {}}};
    EXPECT_EQ(reportLine("in/a.png", "out/a.png", PictureStatus::Ok, &done, 1.23456),
              "{\"input\":\"in/a.png\",\"output\":\"out/a.png\",\"status\":\"ok\",\"width\":640,"
              "\"height\":480,\"hidden\":[{\"operation\":\"--mosaic-faces\",\"boxes\":[[10,20,40,"
              "60],[0,0,1,1]]},{\"operation\":\"--cover-text email\",\"boxes\":[]}],"
              "\"seconds\":1.235}");
    PictureRun failed;
    failed.error = "can't read in/b.png: a folder";
    EXPECT_EQ(reportLine("in/b.png", "out/b.png", PictureStatus::Failed, &failed, 0),
              "{\"input\":\"in/b.png\",\"output\":\"out/b.png\",\"status\":\"failed\","
              "\"error\":\"can't read in/b.png: a folder\",\"seconds\":0.000}");
    // A skipped picture has no run to describe, so null is passed and size, hidden and error are
    // all left out.
    EXPECT_EQ(reportLine("c.png", "o/c.png", PictureStatus::Skipped, nullptr, 0),
              "{\"input\":\"c.png\",\"output\":\"o/c.png\",\"status\":\"skipped\","
              "\"seconds\":0.000}");
}

TEST(BatchReportTest, LinesAreAddedAfterWhatTheFileHolds) {
    const std::string path = std::filesystem::temp_directory_path() /
                             ("batch-report-" + std::to_string(getpid()) + ".jsonl");
    // The temporary stream closes with this statement, so its bytes are in the file before the
    // report opens it. The unfinished last line checks that a new line is started instead of
    // joining the two.
    std::ofstream(path) << "{\"a\":1}\n{\"cut";
    {
        BatchReport report;
        ASSERT_EQ(report.open(path), "");
        EXPECT_TRUE(report.add("{\"b\":2}"));
    }
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
              "{\"a\":1}\n{\"cut\n{\"b\":2}\n");
    std::filesystem::remove(path);

    // Under a file that is no folder, where no report can ever be made.
    BatchReport nowhere;
    EXPECT_EQ(nowhere.open("/dev/null/r.jsonl").rfind("can't write the report ", 0), 0u);
    EXPECT_FALSE(nowhere.add("{}"));
}

}  // namespace
}  // namespace tessary
