// Runs the built tessary-cli as a script would, and checks what it leaves on
// disk against the same commands run in process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/codecs/image_reader.h"
#include "engine/codecs/image_writer.h"
#include "tests/tools/tool_test_support.h"
#include "tools/area_brush.h"
#include "tools/erase_fill.h"
#include "tools/gray.h"
#include "tools/rect_operations.h"
#include "tools/whole_mosaic.h"

namespace tessary {
namespace {

namespace fs = std::filesystem;

// One finished run. Exit codes lie in 0 to 255, so a status of -1 can only mean that the shell did
// not exit normally, and no expected status matches it.
struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Binary mode keeps the bytes exact for comparison. A file that can't be opened gives an empty
// string, not an error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the whole stderr text of a one-line failure whose path is known only at run time. The
// newline is part of it because such text is compared complete.
std::string line(const char* words, const std::string& path) {
    return std::string(words).append(path).append("\n");
}

// Wraps the text in single quotes, inside which the shell expands nothing. A quote in the text
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// text still yields '' and so stays an argument.
std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q.append(c == '\'' ? "'\\''" : std::string(1, c));
    return q.append("'");
}

// Gives each test its own scratch folder, which holds the pictures as well as the captured output
// of the program.
class TessaryCliTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time in separate
        // processes out of each other's folders.
        std::string name = "tessary-cli-";
        name.append(std::to_string(getpid())).append("-");
        name.append(testing::UnitTest::GetInstance()->current_test_info()->name());
        folder_ = fs::temp_directory_path() / name;
        // Process ids are reused, so a folder left by an aborted run may have the same name; stale
        // files there would upset the checks that nothing was written.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Only builds the name and creates nothing. The name is not normalised, so "./in.bmp" keeps
    // its dot and spells the same file in another way.
    std::string path(const std::string& name) const { return (folder_ / name).string(); }

    // The batch program as a shell command, through the emulator where it
    // was built for another processor.
    static std::string cliCommand() {
        // Stays unquoted, unlike the program's path, so that the shell can split an emulator
        // command that has arguments of its own.
        std::string command = TESSARY_EMULATOR;
        if (!command.empty()) command.append(" ");
        return command.append(quoted(TESSARY_BINARY_DIR "/cli/tessary-cli"));
    }

    // Runs the program through the shell and waits for it. Every argument is quoted, so one such
    // as 3;4 reaches the program whole instead of ending the command at the semicolon.
    CliRun run(const std::vector<std::string>& arguments) const {
        std::string command = cliCommand();
        for (const std::string& a : arguments) command.append(" ").append(quoted(a));
        // Each run truncates these two files, so they hold the output of the latest run only and
        // must be read before the next one.
        command.append(" >").append(quoted(path("stdout")));
        command.append(" 2>").append(quoted(path("stderr")));
        const int raw = std::system(command.c_str());
        CliRun result;
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 0, 1 or 2.
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = readFile(path("stdout"));
        result.err = readFile(path("stderr"));
        return result;
    }

    // Writes a picture built in code, the way the window would save it.
    std::string write(const std::string& name, const Image& image, ImageFormat format) const {
        ImageStore store;
        store.put(0, Image(image));
        // A helper that returns a value can't use ASSERT, so a failed save is recorded here and
        // the path is still returned.
        EXPECT_TRUE(saveImage(store, 0, path(name), format));
        return path(name);
    }

    static Image read(const std::string& file) {
        ImageStore store;
        EXPECT_TRUE(loadImage(store, 0, file)) << file;
        const Image* image = store.image(0);
        // An empty picture stands in for one that failed to load, so the caller's comparison fails
        // without a null pointer being followed.
        return image ? *image : Image();
    }

private:
    fs::path folder_;
};

// The window's own tools, run on the picture read back from disk.
Image inProcess(const std::string& input, void (*operations)(ToolState&)) {
    // The operations come as a plain function pointer, so the lambdas passed here can't capture
    // anything; data they share with a test must have static storage.
    ToolState state;
    EXPECT_TRUE(loadImage(state.images, workImage, input));
    operations(state);
    return *state.images.image(workImage);
}

TEST_F(TessaryCliTest, RunsTheOperationsInOrderAsTheWindowWould) {
    const std::string input = write("in.bmp", test::picture(230, 170, 24, test::patterned),
                                    ImageFormat::Bmp);
    const std::string inputBytes = readFile(input);
    // The options act in the order given, and --block changes only what follows it: the first two
    // squares use the starting size, --mosaic uses 4 and the last square 15. The square at -3,120
    // starts left of the picture but still overlaps it, so it is accepted.
    const CliRun r = run({input, "--mosaic-at", "37,52", "--gray-at", "-3,120", "--block", "4",
                       "--mosaic", "--block", "15", "--gray-at", "200,160", "-o", path("out.bmp"),
                       "--info"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Width, height, depth of the picture in memory, then depth of the file; the two depths differ
    // for palette files, as the --depth cases further down show.
    EXPECT_EQ(r.out, "230 170 24 24\n");
    EXPECT_EQ(readFile(input), inputBytes) << "INPUT was written";

    // Repeats the command line step by step on one state. The tool and the block size persist
    // between calls, so moving a line changes the result; the first square relies on mosaic being
    // the tool a new state starts with.
    const Image expected = inProcess(input, [](ToolState& state) {
        moveBrush(state, 37, 52, true);
        state.areaTool = AreaTool::Gray;
        moveBrush(state, -3, 120, true);
        state.blockSize = 4;
        mosaicAll(state);
        state.blockSize = 15;
        moveBrush(state, 200, 160, true);
    });
    const Image written = read(path("out.bmp"));
    EXPECT_EQ(written.width, 230);
    EXPECT_EQ(written.pixels, expected.pixels);
}

TEST_F(TessaryCliTest, InPlaceWritesOverInputInItsOwnFormat) {
    const std::string input = write("photo.PNG", test::picture(40, 30, 32, test::patterned,
                                                               [](int x, int) {
                                                                   // The largest column gives 39 * 6 = 234, so the
                                                                   // alpha fits a byte and differs in each column.
                                                                   return std::uint8_t(x * 6);
                                                               }),
                                    ImageFormat::Png);
    // Has to be worked out before the run, which overwrites the input that it reads.
    const Image expected = inProcess(input, [](ToolState& state) { grayAll(state); });
    const CliRun r = run({"--gray", input, "--in-place"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A PNG file starts with the byte 0x89, and the letters follow from the second byte on.
    EXPECT_EQ(readFile(input).substr(1, 3), "PNG");
    const Image written = read(input);
    // Checks grey and alpha directly as well, because the comparison with the in-process result
    // alone would also pass if both sides went wrong in the same way.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const Color c = test::colourAt(written, x, y);
            ASSERT_EQ(redOf(c), greenOf(c));
            ASSERT_EQ(redOf(c), blueOf(c));
            ASSERT_EQ(test::alphaAt(written, x, y), x * 6);
        }
    EXPECT_EQ(written.pixels, expected.pixels);
}

TEST_F(TessaryCliTest, OutputFormatFollowsTheExtensionAndDepthTheOption) {
    const std::string input = write("in.bmp", test::picture(16, 8, 24, test::patterned),
                                    ImageFormat::Bmp);
    struct Case {
        std::vector<std::string> options;
        const char* name;
        std::string magic;  // the first bytes of the file
        const char* info;   // read back
    };
    // Upper and mixed case extensions must select the same format as lower case. With --depth only
    // the last number of the info changes: the picture still decodes to 24 bits. In "\x89PNG" the
    // escape ends at P, which is not a hex digit.
    const Case cases[] = {
        {{}, "a.jpg", "\xFF\xD8", "16 8 24 24\n"},
        {{}, "a.JPEG", "\xFF\xD8", "16 8 24 24\n"},
        {{}, "a.jpe", "\xFF\xD8", "16 8 24 24\n"},
        {{}, "a.Png", "\x89PNG", "16 8 24 24\n"},
        {{"--depth", "8"}, "b.bmp", "BM", "16 8 24 8\n"},
        {{"--depth", "1"}, "b.png", "\x89PNG", "16 8 24 1\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{input, "--gray", "-o", path(c.name)};
        // The extra options go after -o, so --depth must take effect although the output was named
        // before it.
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = run(arguments);
        ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(readFile(path(c.name)).substr(0, c.magic.size()), c.magic) << c.name;
        EXPECT_EQ(run({path(c.name), "--info"}).out, c.info) << c.name;
    }
}

TEST_F(TessaryCliTest, FailuresSayOneLineAndLeaveFilesAlone) {
    const std::string input = write("in.bmp", test::picture(16, 8, 24, test::patterned),
                                    ImageFormat::Bmp);
    const std::string inputBytes = readFile(input);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the program opens it.
    std::ofstream(path("notes.bmp")) << "not a picture";
    const std::string missing = path("missing.bmp");
    const std::string noFolder = path("no/such/folder/out.bmp");
    // Status 1 is for a file or a position that can't be used, status 2 for a command line that is
    // wrong in itself; the latter is followed by the usage text.
    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string err;  // the whole of stderr, or its first line for usage errors
    };
    // The rectangles sit right at the limits of the 16x8 picture: column 16 and row 8 are the
    // first ones outside, and -5 with a width of 5 ends at column -1. For 2147483647 plus the same
    // width the right edge no longer fits 32 bits, so a wrapped sum must not pass as inside.
    // 4294967296 is 2 to the power 32 and would become 0 if cut to 32 bits, a valid row, so it has
    // to be refused as a number. With --gray before a bad --cover-at, the good first step must not
    // be saved either.
    const Case cases[] = {
        {{missing, "--gray", "-o", path("out.bmp")}, 1,
         line("can't read ", missing + ": no such file or folder")},
        {{path("notes.bmp"), "--info"}, 1,
         line("can't read ", path("notes.bmp") + ": not a picture Tessary reads")},
        {{input, "--mosaic", "-o", noFolder}, 1,
         line("can't write ", noFolder + ": no such file or folder")},
        {{input, "--gray", "-o", input}, 2, "tessary-cli: -o names INPUT itself; --in-place "
                                            "writes over INPUT"},
        {{input, "--gray", "-o", path("./in.bmp")}, 2, "tessary-cli: -o names INPUT itself; "
                                                       "--in-place writes over INPUT"},
        {{input, "--block", "16", "--mosaic", "-o", path("out.bmp")}, 2,
         "tessary-cli: block size must be 2..15, not 16"},
        {{input, "--mosaic-at", "3;4", "-o", path("out.bmp")}, 2,
         "tessary-cli: --mosaic-at takes X,Y, not 3;4"},
        {{input, "--gray"}, 2,
         "tessary-cli: nothing to write: give -o OUTPUT, --in-place or --info"},
        {{input, "--sharpen", "-o", path("out.bmp")}, 2, "tessary-cli: unknown option --sharpen"},
        // Wrong coordinates would hide nothing, so nothing is written.
        {{input, "--mosaic-at", "5000,5000", "-o", path("out.bmp")}, 1,
         "tessary-cli: --mosaic-at 5000,5000 is outside the 16x8 picture\n"},
        {{input, "--gray-at", "-20,0", "-o", path("out.bmp")}, 1,
         "tessary-cli: --gray-at -20,0 is outside the 16x8 picture\n"},
        {{input, "--gray", "--cover-at", "20,0", "-o", path("out.bmp")}, 1,
         "tessary-cli: --cover-at 20,0 is outside the 16x8 picture\n"},
        {{input, "--mosaic-rect", "16,0,5,5", "-o", path("out.bmp")}, 1,
         "tessary-cli: --mosaic-rect 16,0,5,5 is outside the 16x8 picture\n"},
        {{input, "--gray-rect", "-5,-5,5,5", "-o", path("out.bmp")}, 1,
         "tessary-cli: --gray-rect -5,-5,5,5 is outside the 16x8 picture\n"},
        {{input, "--cover-rect", "2147483647,0,2147483647,1", "-o", path("out.bmp")}, 1,
         "tessary-cli: --cover-rect 2147483647,0,2147483647,1 is outside the 16x8 picture\n"},
        {{input, "--erase-rect", "0,8,16,3", "-o", path("out.bmp")}, 1,
         "tessary-cli: --erase-rect 0,8,16,3 is outside the 16x8 picture\n"},
        {{input, "--erase-at", "-10,0", "-o", path("out.bmp")}, 1,
         "tessary-cli: --erase-at -10,0 is outside the 16x8 picture\n"},
        {{input, "--erase-rect", "1,1,4,0", "-o", path("out.bmp")}, 2,
         "tessary-cli: --erase-rect needs a width and a height of 1 or more, not 1,1,4,0"},
        {{input, "--cover-rect", "1,1,0,4", "-o", path("out.bmp")}, 2,
         "tessary-cli: --cover-rect needs a width and a height of 1 or more, not 1,1,0,4"},
        {{input, "--mosaic-rect", "1,1,4,-3", "-o", path("out.bmp")}, 2,
         "tessary-cli: --mosaic-rect needs a width and a height of 1 or more, not 1,1,4,-3"},
        {{input, "--gray-rect", "1,2,3", "-o", path("out.bmp")}, 2,
         "tessary-cli: --gray-rect takes X,Y,W,H, not 1,2,3"},
        {{input, "--cover-at", "1,4294967296", "-o", path("out.bmp")}, 2,
         "tessary-cli: --cover-at takes X,Y, not 1,4294967296"},
        {{}, 2, "tessary-cli: no INPUT"},
    };
    for (const Case& c : cases) {
        // Only a label for failure messages; the command itself is built with quotes in run().
        std::string shown;
        for (const auto& a : c.arguments) shown.append(a).append(" ");
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.status, c.status) << shown;
        EXPECT_EQ(r.out, "") << shown;
        if (c.status == 2) {
            // If stderr has no newline, find gives npos and the whole text is compared; the next
            // check then fails, since the usage must start on a line of its own.
            EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err) << shown;
            EXPECT_NE(r.err.find("\nusage: tessary-cli INPUT"), std::string::npos) << shown;
        } else {
            EXPECT_EQ(r.err, c.err) << shown;
        }
        // All cases share one folder and none may write, so an output left by one case would show
        // up in the later ones too.
        EXPECT_FALSE(fs::exists(path("out.bmp"))) << shown;
        EXPECT_EQ(readFile(input), inputBytes) << shown;
    }
    // A failed save must not create the missing parent folders.
    EXPECT_FALSE(fs::exists(path("no")));
}

TEST_F(TessaryCliTest, CoverAndRectanglesAsTheToolsDoThem) {
    const std::string input =
        write("in.png", test::picture(40, 30, 32, test::patterned, [](int x, int y) {
                  // The sum passes 255 in the far corner and wraps: column 39, row 29 gives 263,
                  // stored as 7.
                  return std::uint8_t(6 * x + y);
              }), ImageFormat::Png);
    // The command line takes X,Y,W,H, while the tools below take left, top, right, bottom. So
    // -3,20,10,50 runs from column -3 to 7 and row 20 to 70, which the 40x30 picture clips to {0,
    // 20, 7, 30}.
    const CliRun r = run({input, "--mosaic-rect", "12,-4,30,20", "--gray-rect", "-3,20,10,50",
                          "--block", "2", "--cover-at", "5,5", "--block", "3", "--mosaic-rect",
                          "1,16,11,14", "--cover-rect", "38,28,9,9", "--erase-rect", "20,-2,9,25",
                          "--erase-at", "32,3", "-o", path("out.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Image expected = inProcess(input, [](ToolState& state) {
        Image& picture = *state.images.image(workImage);
        // Clipped to 28 x 16; no --block yet, so blocks of 2: 8 on the shorter side.
        mosaicRect(picture, {12, 0, 40, 16}, 2);
        grayRect(picture, {0, 20, 7, 30});
        state.blockSize = 2;
        state.areaTool = AreaTool::Cover;
        moveBrush(state, 5, 5, true);
        // Looked up again because the brush worked on the whole state in between, so the earlier
        // reference is not relied on.
        Image& after = *state.images.image(workImage);
        // The block size 3 is passed directly here; the state still says 2 until the erase brush
        // needs it.
        mosaicRect(after, {1, 16, 12, 30}, 3);
        coverRect(after, {38, 28, 40, 30});
        eraseRect(after, {20, 0, 29, 23});
        state.blockSize = 3;
        state.areaTool = AreaTool::Erase;
        moveBrush(state, 32, 3, true);
    });
    EXPECT_EQ(read(path("out.png")).pixels, expected.pixels);
}

// Opaque text on a transparent picture: the saved file's alpha inside the
// mosaic square has one value per block, so the text can't be read from it.
TEST_F(TessaryCliTest, TheMosaicHidesTextInTheSavedTransparency) {
    // Two columns in six and one row in four are opaque, so every 10 x 10 block mixes 0 and 255.
    // The colour is white throughout, which leaves alpha as the only carrier of the text.
    auto text = [](int x, int y) { return std::uint8_t((x % 6 < 2 || y % 4 == 1) ? 255 : 0); };
    const std::string input =
        write("text.png", test::picture(50, 30, 32, [](int, int) { return kWhite; }, text),
              ImageFormat::Png);
    const CliRun r = run({input, "--block", "2", "--mosaic-at", "4,6", "-o", path("out.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const Image saved = read(path("out.png"));
    ASSERT_EQ(saved.depth, 32);
    // The 20 x 20 square at (4, 6): four blocks of 10 x 10.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool inside = x >= 4 && x < 24 && y >= 6 && y < 26;
            // Compares each pixel with the top left pixel of its block, so it demands one value
            // per block without fixing which. Column 17 gives 4 + 13 / 10 * 10 = 14, the start of
            // the second block.
            const int expected = inside ? test::alphaAt(saved, 4 + (x - 4) / 10 * 10,
                                                        6 + (y - 6) / 10 * 10)
                                        : text(x, y);
            ASSERT_EQ(test::alphaAt(saved, x, y), expected) << x << "," << y;
        }
}

TEST_F(TessaryCliTest, InPlaceRunsOnOneFileTakeTurnsAndKeepEveryEdit) {
    // Large enough that the runs overlap: each reads, edits and saves in turn.
    const std::string input = write("in.bmp", test::picture(3000, 2000, 24, test::patterned),
                                    ImageFormat::Bmp);
    // Static, so that the lambda can use it without a capture and still convert to a function
    // pointer. The squares lie far apart, so the result is the same whichever run goes first.
    static const int points[][2] = {{40, 40}, {1500, 1000}, {2900, 1900}};
    const Image expected = inProcess(input, [](ToolState& state) {
        state.areaTool = AreaTool::Mosaic;
        for (const auto& p : points) moveBrush(state, p[0], p[1], true);
    });
    // run() waits for each program, so the overlapping runs are started from a single shell
    // command, each in the background.
    std::string command;
    for (const auto& p : points) {
        command.append(cliCommand()).append(" ");
        command.append(quoted(input)).append(" --mosaic-at ");
        command.append(std::to_string(p[0]) + "," + std::to_string(p[1]));
        command.append(" --in-place & ");
    }
    // Without operands, wait blocks until all background jobs end and then returns zero whatever
    // they returned, so the evidence that each edit arrived is the picture compared below.
    command.append("wait");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(read(input).pixels == expected.pixels) << "an edit was lost";
}

TEST_F(TessaryCliTest, HelpPrintsTheUsage) {
    const CliRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind with position 0 can match only at the very start, which makes this a starts-with test.
    // Requested help goes to stdout, unlike the usage after an error.
    EXPECT_EQ(r.out.rfind("usage: tessary-cli INPUT [OPERATION...]", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

}  // namespace
}  // namespace tessary
