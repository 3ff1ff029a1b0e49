/*
 * Feeds lists of path strings to planBatch and checks the plan it returns: either an error for the
 * whole batch or a list of pictures with input, output and refusal. The pictures are expected
 * sorted by input, not in the order given, so the tests index them by sorted position. A refused
 * picture stays in the list with its reason, and an empty refusal marks one that can run.
 */
#include "cli/batch_plan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Names = std::vector<std::string>;

BatchSettings intoFolder(std::string folder) {
    BatchSettings settings;
    settings.outDir = std::move(folder);
    return settings;
}

TEST(BatchPlanTest, OutputsByNameAndTheSecondOfTwoForOneOutputIsRefused) {
    // A path ending in a slash has no file name to put in the folder. That fails the whole plan,
    // while a repeat or a clash refuses just its own picture.
    const BatchPlan plan =
        planBatch({"b/x.png", "a/x.png", "c.jpg", "a/x.png", "d/"}, intoFolder("out/"), false);
    ASSERT_EQ(plan.error, "d/ names no file to save under --out-dir");

    const BatchPlan named =
        planBatch({"b/x.png", "a/x.png", "c.jpg", "a/x.png"}, intoFolder("out/"), false);
    ASSERT_EQ(named.error, "");
    // Sorting puts both copies of a/x.png first, so b/x.png loses out/x.png although it was listed
    // before them.
    const struct {
        const char* input;
        const char* output;
        const char* refusal;
    } expected[] = {
        {"a/x.png", "out/x.png", ""},
        {"a/x.png", "out/x.png", "listed twice"},
        {"b/x.png", "out/x.png", "out/x.png is the output of a/x.png already"},
        {"c.jpg", "out/c.jpg", ""},
    };
    ASSERT_EQ(named.pictures.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(named.pictures[i].input, expected[i].input) << i;
        EXPECT_EQ(named.pictures[i].output, expected[i].output) << i;
        EXPECT_EQ(named.pictures[i].refusal, expected[i].refusal) << i;
    }
}

TEST(BatchPlanTest, KeepTreeSavesUnderThePathInsideTheRoot) {
    BatchSettings settings = intoFolder("out");
    settings.keepTree = "photos/";
    const BatchPlan plan =
        planBatch({"photos/2020/a.jpg", "./photos/b.png", "photos/2021/../2019/c.bmp"}, settings,
                  false);
    ASSERT_EQ(plan.error, "");
    Names outputs;
    for (const PlannedPicture& p : plan.pictures) outputs.push_back(p.output);
    // The order follows the inputs as spelled: "./photos" sorts before "photos" because '.' is
    // below 'p'. The outputs have the dots resolved, so 2021/../2019/c.bmp lands in out/2019.
    EXPECT_EQ(outputs, (Names{"out/b.png", "out/2020/a.jpg", "out/2019/c.bmp"}));

    // The root itself has no path below it, and photos/../x.png begins with the root's name but
    // resolves to x.png.
    for (const char* outside : {"elsewhere/a.jpg", "photos", "photos/../x.png"}) {
        const BatchPlan refused = planBatch({"photos/a.png", outside}, settings, false);
        EXPECT_EQ(refused.error, std::string("--keep-tree photos/: ") + outside +
                                     " is not inside it");
    }
}

TEST(BatchPlanTest, InPlaceSavesOverEachInput) {
    const BatchPlan plan = planBatch({"b.png", "a.png", "b.png", "./a.png"}, {}, true);
    ASSERT_EQ(plan.pictures.size(), 4u);
    EXPECT_EQ(plan.pictures[0].output, "./a.png");
    EXPECT_EQ(plan.pictures[1].output, "a.png");
    // ./a.png and a.png are one file under two spellings, so this is a clash of outputs; "listed
    // twice" is for the same spelling.
    EXPECT_EQ(plan.pictures[1].refusal, "a.png is the output of ./a.png already");
    EXPECT_EQ(plan.pictures[2].output, "b.png");
    EXPECT_EQ(plan.pictures[3].refusal, "listed twice");
}

// However the list is ordered and whatever it repeats, the shards together
// hold each entry exactly once, and a repeat goes with the first copy.
TEST(BatchPlanTest, ShardsCoverTheListExactlyOnce) {
    const Names inputs{"k.png", "a.png", "q.png", "c.png", "a.png", "z.png", "m.png"};
    // Eight shards for seven entries leave at least one shard empty, and it must still plan
    // without an error.
    for (int shards = 1; shards <= 8; ++shards) {
        std::map<std::string, int> seen;  // "input|refusal" -> count
        for (int shard = 0; shard < shards; ++shard) {
            BatchSettings settings = intoFolder("out");
            settings.shard = shard;
            settings.shards = shards;
            const BatchPlan plan = planBatch(inputs, settings, false);
            ASSERT_EQ(plan.error, "");
            for (const PlannedPicture& p : plan.pictures) ++seen[p.input + "|" + p.refusal];
        }
        std::map<std::string, int> expected;
        for (const char* name : {"a.png", "c.png", "k.png", "m.png", "q.png", "z.png"})
            expected[std::string(name) + "|"] = 1;
        // If the two copies went to different shards, neither plan would see a repeat, and
        // "a.png|" would count 2.
        expected["a.png|listed twice"] = 1;
        EXPECT_EQ(seen, expected) << shards << " shards";
    }
}

}  // namespace
}  // namespace tessary
