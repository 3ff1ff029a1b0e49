/*
 * Runs argument lists through parseCliArguments and checks the batch side of the result: whether a
 * command line is a batch, what settings it fills in, and what error a wrong combination gives. A
 * single picture is found in options.input, while a batch leaves that empty and holds its paths in
 * batchSettings.inputs. Where a run is expected, the outcome is asserted before the options are
 * read, and the parser's error is printed if it differs.
 */
#include "cli/batch_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_options.h"
#include "tools/detect/finders_built.h"

namespace tessary {
namespace {

TEST(BatchSettingsTest, SeveralInputsOrAListMakeABatch) {
    // The lone - after --files-from is its value, while -0 is an option of its own. After -- the
    // path -d.png counts as a picture in spite of its dash, and it joins the two inputs given
    // earlier.
    const CliParseResult r = parseCliArguments({"--mosaic", "a.png", "b dir/c.jpg", "--out-dir", "out", "--keep-tree", ".",
               "--files-from", "-", "-0", "-j", "3", "--report", "r.jsonl", "--skip-existing",
         "--shard", "2/5", "--quiet", "--", "-d.png"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    const CliOptions& o = r.options;
    const BatchSettings& b = o.batchSettings;
    EXPECT_TRUE(o.batch);
    EXPECT_EQ(o.input, "");
    EXPECT_EQ(b.inputs, (std::vector<std::string>{"a.png", "b dir/c.jpg", "-d.png"}));
    EXPECT_EQ(b.outDir, "out");
    EXPECT_EQ(b.keepTree, ".");
    EXPECT_EQ(b.filesFrom, "-");
    EXPECT_TRUE(b.nulSeparated);
    EXPECT_EQ(b.jobs, 3);
    EXPECT_EQ(b.report, "r.jsonl");
    EXPECT_TRUE(b.skipExisting);
    // K counts from 0, so 2/5 is the third of five shards.
    EXPECT_EQ(b.shard, 2);
    EXPECT_EQ(b.shards, 5);
    EXPECT_EQ(b.progress, ProgressShown::Never);
    // Only --mosaic is an operation; the batch options go to the settings and add no step.
    ASSERT_EQ(o.operations.size(), 1u);
}

TEST(BatchSettingsTest, WhatMakesABatch) {
    // With one input, -j and --progress don't make a batch, but --report or --out-dir does. So
    // does a second input, or a list even when no input is named.
    const struct {
        std::vector<std::string_view> arguments;
        bool batch;
    } cases[] = {
        {{"a.png", "--gray", "--in-place"}, false},
        {{"a.png", "--gray", "-o", "b.png", "-j", "2", "--progress"}, false},
        {{"a.png", "--gray", "--in-place", "--report", "r"}, true},
        {{"a.png", "b.png", "--gray", "--in-place"}, true},
        {{"a.png", "--gray", "--out-dir", "o"}, true},
        {{"--files-from", "list", "--gray", "--out-dir", "o"}, true},
    };
    for (const auto& c : cases) {
        const CliParseResult r = parseCliArguments(c.arguments);
        ASSERT_EQ(r.outcome, CliParseOutcome::Run) << c.arguments[1] << ": " << r.error;
        EXPECT_EQ(r.options.batch, c.batch) << c.arguments[1];
        EXPECT_EQ(r.options.input.empty(), c.batch);
    }
}

TEST(BatchSettingsTest, UsageErrorsSayWhatIsWrong) {
    // Naming no destination and naming two give the same message, because a batch needs exactly
    // one. An empty value "needs a path", while an option at the very end "needs a value". The
    // number cases sit at the edges: 0 and 1025 are just outside 1 to 1024, 5/4 has a K above N-1
    // = 3, and 0/0 leaves no K that fits.
    const struct {
        std::vector<std::string_view> arguments;
        const char* error;
    } cases[] = {
        {{"a.png", "b.png", "--gray"}, "give one of --out-dir DIR and --in-place for several pictures"},
        {{"a.png", "b.png", "--gray", "--in-place", "--out-dir", "o"},
         "give one of --out-dir DIR and --in-place for several pictures"},
        {{"a.png", "b.png", "--gray", "-o", "c.png"},
         "-o saves one picture; give --out-dir DIR for several"},
        {{"--out-dir", "o", "--gray"}, "no INPUT"},
        {{"a.png", "b.png", "--list-faces", "--out-dir", "o"},
         "--list-text and --list-faces print the boxes of one picture"},
        {{"a.png", "--keep-tree", ".", "--in-place"}, "--keep-tree needs --out-dir DIR"},
        {{"a.png", "b.png", "-0", "--in-place"}, "-0 needs --files-from LIST"},
        {{"a.png", "--skip-existing", "--in-place"},
         "--skip-existing needs --out-dir DIR: with --in-place every output exists"},
        {{"a.png", "--out-dir", "", "--gray"}, "--out-dir needs a path"},
        {{"a.png", "--gray", "--out-dir"}, "--out-dir needs a value"},
        {{"a.png", "--out-dir", "o", "-j", "0"},
         "-j takes a number of pictures at a time from 1 to 1024, not 0"},
        {{"a.png", "--out-dir", "o", "-j", "x"},
         "-j takes a number of pictures at a time from 1 to 1024, not x"},
        {{"a.png", "--out-dir", "o", "-j", "1025"},
         "-j takes a number of pictures at a time from 1 to 1024, not 1025"},
        {{"a.png", "--out-dir", "o", "--shard", "5/4"},
         "--shard takes K/N, with K from 0 to N-1, not 5/4"},
        {{"a.png", "--out-dir", "o", "--shard", "x"},
         "--shard takes K/N, with K from 0 to N-1, not x"},
        {{"a.png", "--out-dir", "o", "--shard", "-1/4"},
         "--shard takes K/N, with K from 0 to N-1, not -1/4"},
        {{"a.png", "--out-dir", "o", "--shard", "0/0"},
         "--shard takes K/N, with K from 0 to N-1, not 0/0"},
        {{"a.png", "--out-dir", "o", "--shard", "1/"},
         "--shard takes K/N, with K from 0 to N-1, not 1/"},
    };
    for (const auto& c : cases) {
        const CliParseResult r = parseCliArguments(c.arguments);
        EXPECT_EQ(r.outcome, CliParseOutcome::UsageError) << c.error;
        // A build without the finders refuses a listing before it looks at
        // the rest of the command.
        const bool listing = std::string_view(c.error).starts_with("--list-");
        // The outcome has been checked by now. Only the text is passed over, since without the
        // finders the refusal reads differently.
        if (listing && !findersBuilt()) continue;
        EXPECT_EQ(r.error, c.error);
    }
}

}  // namespace
}  // namespace tessary
