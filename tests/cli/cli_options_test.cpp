/*
 * Checks how a command line for one picture is parsed: the order and arguments of the operations,
 * where the result is saved, and the exact text of usage errors. Operations form a list in which
 * order matters, because a block size acts on what comes after it, while input, output, depth and
 * info are single fields. Several tests turn operations back into text with optionText, which
 * checks the step and its arguments together. The tests for the finding options depend on whether
 * the finders are built in.
 */
#include "cli/cli_options.h"

#include "tools/detect/finders_built.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace tessary {
namespace {

// Takes the arguments by value so that a test can pass a braced list. The views point at string
// literals, which outlive the call, so nothing in the result can be left pointing at freed text.
CliParseResult parse(std::vector<std::string_view> arguments) {
    return parseCliArguments(arguments);
}

TEST(CliOptionsTest, OperationsKeepTheirOrderAndTheirArguments) {
    // Six of these options are steps and must come out in this order, both --block settings
    // included. -o, --depth and --info stand among or after them but add no entry to the list.
    const CliParseResult r = parse({"in.png", "--block", "4", "--mosaic-at", "-3,52", "--gray",
                                    "--block", "15", "--mosaic", "--gray-at", "0,-10", "-o",
                                    "out.bmp", "--depth", "8", "--info"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    const CliOptions& o = r.options;
    EXPECT_EQ(o.input, "in.png");
    EXPECT_EQ(o.output, "out.bmp");
    EXPECT_FALSE(o.inPlace);
    EXPECT_EQ(o.outputDepth, 8);
    EXPECT_TRUE(o.info);
    // Stops the test here if the count is off, because the lines below index six entries.
    ASSERT_EQ(o.operations.size(), 6u);
    const BatchStep steps[] = {BatchStep::SetBlockSize, BatchStep::MosaicAt, BatchStep::GrayAll,
                               BatchStep::SetBlockSize, BatchStep::MosaicAll, BatchStep::GrayAt};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(o.operations[i].step, steps[i]) << i;
    EXPECT_EQ(o.operations[0].value, 4);
    // The value -3,52 begins with a dash and is still taken as the point, not as an option.
    // Coordinates may be negative.
    EXPECT_EQ(o.operations[1].x, -3);
    EXPECT_EQ(o.operations[1].y, 52);
    EXPECT_EQ(o.operations[3].value, 15);
    EXPECT_EQ(o.operations[5].x, 0);
    EXPECT_EQ(o.operations[5].y, -10);
}

TEST(CliOptionsTest, RectanglesTakeTheBlockSizeGivenBeforeThem) {
    // --block 6 stands between the two --mosaic-rect options, so the first keeps 0, meaning no
    // size was given before it, and the second carries 6. The gray, cover and erase steps after it
    // still hold 0, as they use no block size.
    const CliParseResult r =
        parse({"in.png", "--mosaic-rect", "-3,4,50,60", "--cover-at", "7,8", "--block", "6",
               "--gray-rect", "1,2,3,4", "--mosaic-rect", "0,0,2147483647,1", "--cover-rect",
               "-2147483648,5,1,1", "--erase-at", "-1,9", "--erase-rect", "3,2,1,7", "--info"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    // 2147483647 and -2147483648 are the ends of a 32-bit int and must both be accepted. The lower
    // one is written as -2147483647 - 1 because 2147483648 doesn't fit an int before the minus is
    // applied. Points have a width and height of 0.
    const struct {
        BatchStep step;
        int value, x, y, width, height;
        const char* text;
    } expected[] = {
        {BatchStep::MosaicRect, 0, -3, 4, 50, 60, "--mosaic-rect -3,4,50,60"},
        {BatchStep::CoverAt, 0, 7, 8, 0, 0, "--cover-at 7,8"},
        {BatchStep::SetBlockSize, 6, 0, 0, 0, 0, ""},
        {BatchStep::GrayRect, 0, 1, 2, 3, 4, "--gray-rect 1,2,3,4"},
        {BatchStep::MosaicRect, 6, 0, 0, 2147483647, 1, "--mosaic-rect 0,0,2147483647,1"},
        {BatchStep::CoverRect, 0, -2147483647 - 1, 5, 1, 1, "--cover-rect -2147483648,5,1,1"},
        {BatchStep::EraseAt, 0, -1, 9, 0, 0, "--erase-at -1,9"},
        {BatchStep::EraseRect, 0, 3, 2, 1, 7, "--erase-rect 3,2,1,7"},
    };
    ASSERT_EQ(r.options.operations.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const BatchOperation& o = r.options.operations[i];
        const auto& e = expected[i];
        EXPECT_EQ(o.step, e.step) << i;
        EXPECT_EQ((std::array{o.value, o.x, o.y, o.width, o.height}),
                  (std::array{e.value, e.x, e.y, e.width, e.height}))
            << i;
        // optionText gives the option as it would be typed, and an empty string for a block size
        // step.
        EXPECT_EQ(optionText(o), e.text) << i;
    }
}

TEST(CliOptionsTest, InPlaceWritesOverInput) {
    // --gray takes no value, so the path right after it is the input.
    const CliParseResult r = parse({"--gray", "photo.jpg", "--in-place"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    EXPECT_TRUE(r.options.inPlace);
    // In-place saving fills in output with the input's path as well as setting the flag.
    EXPECT_EQ(r.options.output, "photo.jpg");
    // 0 stands for no --depth given.
    EXPECT_EQ(r.options.outputDepth, 0);
}

TEST(CliOptionsTest, DoubleDashEndsTheOptions) {
    // Without the -- the leading dash would make -in.png an option, and an unknown one is an
    // error, as with -x further down.
    const CliParseResult r = parse({"--mosaic", "-o", "out.bmp", "--", "-in.png"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    EXPECT_EQ(r.options.input, "-in.png");
    EXPECT_EQ(r.options.operations.size(), 1u);
    // After it even an option's name is INPUT, so nothing asks for output.
    const CliParseResult info = parse({"--", "--info"});
    // --info is the input's name here, so the command asks for no output and is refused for that,
    // not for a missing input.
    EXPECT_EQ(info.outcome, CliParseOutcome::UsageError);
    EXPECT_EQ(info.error, "nothing to write: give -o OUTPUT, --in-place or --info");
}

TEST(CliOptionsTest, InfoAloneWritesNothing) {
    const CliParseResult r = parse({"in.bmp", "--info"});
    ASSERT_EQ(r.outcome, CliParseOutcome::Run) << r.error;
    // --info is reason enough to run, so an empty output is no error here, while in.bmp alone is
    // refused.
    EXPECT_TRUE(r.options.output.empty());
    EXPECT_TRUE(r.options.operations.empty());
}

TEST(CliOptionsTest, HelpWinsOverWhateverFollows) {
    EXPECT_EQ(parse({"--help"}).outcome, CliParseOutcome::Help);
    // --bogus would be a usage error by itself, but --help decides the outcome before it counts.
    EXPECT_EQ(parse({"in.bmp", "--help", "--bogus"}).outcome, CliParseOutcome::Help);
}

TEST(CliOptionsTest, UsageErrorsSayWhatIsWrong) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* error;
    };
    // Numbers must be the whole argument, with no plus sign, space or trailing letter: 8x, +8 and
    // "3, 4" all fail. Values too large for an int are refused and not wrapped, as with 3000000000
    // and with 2147483648, one above the largest. A rectangle that parses but has a side below 1
    // gets a message of its own, apart from the one for a wrong form. The message quotes the
    // argument as typed.
    const Case cases[] = {
        {{}, "no INPUT"},
        {{"--info"}, "no INPUT"},
        {{"in.bmp"}, "nothing to write: give -o OUTPUT, --in-place or --info"},
        {{"in.bmp", "--mosaic"}, "nothing to write: give -o OUTPUT, --in-place or --info"},
        {{"in.bmp", "--frobnicate", "--info"}, "unknown option --frobnicate"},
        {{"in.bmp", "-x", "--info"}, "unknown option -x"},
        {{"in.bmp", "other.bmp", "--info"},
         "--info prints one picture's size; --report FILE has each one's"},
        {{"", "--info"}, "INPUT is an empty path"},
        {{"in.bmp", "--block", "1", "--info"}, "block size must be 2..15, not 1"},
        {{"in.bmp", "--block", "16", "--info"}, "block size must be 2..15, not 16"},
        {{"in.bmp", "--block", "8x", "--info"}, "block size must be 2..15, not 8x"},
        {{"in.bmp", "--block", "+8", "--info"}, "block size must be 2..15, not +8"},
        {{"in.bmp", "--block", "99999999999", "--info"},
         "block size must be 2..15, not 99999999999"},
        {{"in.bmp", "--info", "--block"}, "--block needs a value"},
        {{"in.bmp", "--mosaic-at", "3", "--info"}, "--mosaic-at takes X,Y, not 3"},
        {{"in.bmp", "--mosaic-at", "3,", "--info"}, "--mosaic-at takes X,Y, not 3,"},
        {{"in.bmp", "--gray-at", ",4", "--info"}, "--gray-at takes X,Y, not ,4"},
        {{"in.bmp", "--gray-at", "3,4,5", "--info"}, "--gray-at takes X,Y, not 3,4,5"},
        {{"in.bmp", "--gray-at", "3, 4", "--info"}, "--gray-at takes X,Y, not 3, 4"},
        {{"in.bmp", "--gray-at", "3000000000,4", "--info"},
         "--gray-at takes X,Y, not 3000000000,4"},
        {{"in.bmp", "--cover-at", "1,2,3", "--info"}, "--cover-at takes X,Y, not 1,2,3"},
        {{"in.bmp", "--mosaic-rect", "1,2,3", "--info"}, "--mosaic-rect takes X,Y,W,H, not 1,2,3"},
        {{"in.bmp", "--gray-rect", "1,2,3,4,5", "--info"},
         "--gray-rect takes X,Y,W,H, not 1,2,3,4,5"},
        {{"in.bmp", "--cover-rect", "1,2,3,x", "--info"},
         "--cover-rect takes X,Y,W,H, not 1,2,3,x"},
        {{"in.bmp", "--cover-rect", "1,2,3,2147483648", "--info"},
         "--cover-rect takes X,Y,W,H, not 1,2,3,2147483648"},
        {{"in.bmp", "--mosaic-rect", "1,2,0,4", "--info"},
         "--mosaic-rect needs a width and a height of 1 or more, not 1,2,0,4"},
        {{"in.bmp", "--gray-rect", "1,2,5,-1", "--info"},
         "--gray-rect needs a width and a height of 1 or more, not 1,2,5,-1"},
        {{"in.bmp", "--info", "--cover-rect"}, "--cover-rect needs a value"},
        {{"in.bmp", "--erase-at", "1,2,3", "--info"}, "--erase-at takes X,Y, not 1,2,3"},
        {{"in.bmp", "--erase-rect", "1,2,3", "--info"}, "--erase-rect takes X,Y,W,H, not 1,2,3"},
        {{"in.bmp", "--erase-rect", "1,2,3,0", "--info"},
         "--erase-rect needs a width and a height of 1 or more, not 1,2,3,0"},
        {{"in.bmp", "-o"}, "-o needs a value"},
        {{"in.bmp", "-o", ""}, "-o needs a path"},
        {{"in.bmp", "-o", "a.bmp", "--in-place"}, "give one of -o OUTPUT and --in-place, once"},
        {{"in.bmp", "-o", "a.bmp", "-o", "b.bmp"}, "give one of -o OUTPUT and --in-place, once"},
        {{"in.bmp", "--depth", "16", "-o", "a.bmp"}, "depth must be 1, 2, 4, 8, 24 or 32, not 16"},
        {{"in.bmp", "--depth", "8", "--info"}, "--depth needs -o OUTPUT or --in-place"},
    };
    for (const Case& c : cases) {
        // Brackets around each argument keep an empty one visible when a case fails: in.bmp, -o
        // and "" print as [in.bmp] [-o] [].
        std::string shown;
        for (auto a : c.arguments) shown.append("[").append(a).append("] ");
        const CliParseResult r = parse(c.arguments);
        EXPECT_EQ(r.outcome, CliParseOutcome::UsageError) << shown;
        EXPECT_EQ(r.error, c.error) << shown;
    }
}

TEST(CliOptionsTest, FindingOptionsTakeTheirPatternsAndListingIsOutputEnough) {
    // Without the finders the sole thing to check is the refusal and its text. GTEST_SKIP then
    // leaves the test, since every later command uses a finding option or is meant to fail for
    // another reason.
    if (!findersBuilt()) {
        const CliParseResult r = parse({"in.png", "--list-faces"});
        EXPECT_EQ(r.outcome, CliParseOutcome::UsageError);
        EXPECT_EQ(r.error, std::string("--list-faces: ") + kFindersNotBuilt);
        GTEST_SKIP() << kFindersNotBuilt;
    }
    // The pattern of --list-text may be left out: in.png after it is the input, but email followed
    // by in.png is a pattern. --mosaic-text always needs one, so it takes -x\d in spite of the
    // dash.
    struct Case {
        std::vector<std::string_view> arguments;
        const char* input;
        std::vector<std::string> options;  // optionText of each operation
    } cases[] = {
        {{"in.png", "--list-text"}, "in.png", {"--list-text"}},
        {{"--list-text", "in.png"}, "in.png", {"--list-text"}},
        {{"--list-text", "email", "in.png"}, "in.png", {"--list-text email"}},
        {{"in.png", "--list-text", "--list-faces"}, "in.png", {"--list-text", "--list-faces"}},
        {{"in.png", "--cover-text", "phone,iban", "--mosaic-text", "-x\\d", "--cover-faces",
          "--mosaic-faces", "--erase-text", "email", "-o", "out.png"},
         "in.png",
         {"--cover-text phone,iban", "--mosaic-text -x\\d", "--cover-faces", "--mosaic-faces",
          "--erase-text email"}},
    };
    for (const Case& c : cases) {
        const CliParseResult r = parse(c.arguments);
        // The label reads options[0], so each case must list at least one expected option.
        ASSERT_EQ(r.outcome, CliParseOutcome::Run) << c.options[0] << ": " << r.error;
        EXPECT_EQ(r.options.input, c.input);
        std::vector<std::string> options;
        for (const BatchOperation& o : r.options.operations) options.push_back(optionText(o));
        EXPECT_EQ(options, c.options);
    }
    // The region reaches every pattern, given before it or after.
    const CliParseResult region =
        parse({"in.png", "--list-text", "phone", "--region", "CH", "--cover-text", "email", "-o", "o.png"});
    ASSERT_EQ(region.outcome, CliParseOutcome::Run) << region.error;
    // One operation stands before --region and one after it, so a region applied only to later
    // patterns would fail here.
    for (const BatchOperation& o : region.options.operations) EXPECT_EQ(o.pattern.region(), "CH");
    const CliParseResult every = parse({"in.png", "--list-text"});
    // With no pattern given, the listing matches every word.
    EXPECT_TRUE(every.options.operations[0].pattern.everyWord());
    EXPECT_TRUE(every.options.output.empty());

    // (x is reported as a broken expression, but phone,fax as a list of kinds with one unknown
    // name. XY has the right form of two capitals and fails because no country has that code.
    // --cover-faces changes the picture, so unlike a listing it needs somewhere to save.
    const struct {
        std::vector<std::string_view> arguments;
        const char* error;
    } errors[] = {
        {{"in.png", "--cover-text", "(x", "--info"},
         "--cover-text: not a valid pattern (a '(' without its ')'): (x"},
        {{"in.png", "--list-text", "phone,fax"},
         "--list-text: no kind of text called 'fax' in phone,fax (email, phone, url, number, iban)"},
        {{"in.png", "--info", "--mosaic-text"}, "--mosaic-text needs a value"},
        {{"in.png", "--info", "--erase-text"}, "--erase-text needs a value"},
        {{"in.png", "--cover-faces"}, "nothing to write: give -o OUTPUT, --in-place or --info"},
        {{"in.png", "--list-text", "phone", "--region", "XY"},
         "--region: no country with the code 'XY' (two capitals, as DE or GB)"},
        {{"in.png", "--list-text", "phone", "--region"}, "--region needs a value"},
    };
    for (const auto& e : errors) {
        const CliParseResult r = parse(e.arguments);
        EXPECT_EQ(r.outcome, CliParseOutcome::UsageError) << e.error;
        EXPECT_EQ(r.error, e.error);
    }
}

}  // namespace
}  // namespace tessary
