/*
 * Checks how a list of picture names is split, first on strings in memory and then through the
 * reader that fetches the list from a path or a given stream. Names are raw bytes, so nothing is
 * trimmed or decoded, and a failed read comes back as text in the result's error.
 */
#include "cli/input_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tessary {
namespace {

using Names = std::vector<std::string>;

TEST(InputListTest, NamesAreTakenByteForByte) {
    using namespace std::string_literals;
    // With nul set, zero bytes end the names and a newline is an ordinary character, so "a\nb.png"
    // stays one name. Empty entries are dropped in both modes. The s suffix on the literals keeps
    // their embedded zero bytes, which a plain C string would stop at.
    const struct {
        const char* name;
        std::string list;
        bool nul;
        Names names;
    } cases[] = {
        {"lines", "a.png\nb c.jpg\n", false, {"a.png", "b c.jpg"}},
        {"no last newline", "a.png\nb.png", false, {"a.png", "b.png"}},
        {"blank lines", "\n\na.png\n\n\nb.png\n\n", false, {"a.png", "b.png"}},
        {"spaces kept", " a.png \n", false, {" a.png "}},
        {"carriage return kept", "a.png\r\n", false, {"a.png\r"}},
        {"not UTF-8", "\xff\xfe.png\n", false, {"\xff\xfe.png"}},
        {"NUL ends", "a\nb.png\0c.png\0"s, true, {"a\nb.png", "c.png"}},
        {"NUL empty entries", "\0a.png\0\0"s, true, {"a.png"}},
        {"NUL no last end", "a.png\0b.png"s, true, {"a.png", "b.png"}},
        {"nothing", "", false, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(namesInList(c.list, c.nul), c.names) << c.name;
}

TEST(InputListTest, AListThatCantBeReadIsAnError) {
    // Under a file that is no folder, so that nothing running beside the
    // test can make the path exist.
    const InputList missing = readInputList("/dev/null/list", false, stdin);
    EXPECT_TRUE(missing.names.empty());
    EXPECT_EQ(missing.error.rfind("can't read the list /dev/null/list: ", 0), 0u)
        << missing.error;
    // On Linux a folder can be opened for reading but not read, so an error must be reported even
    // when opening succeeds.
    EXPECT_NE(readInputList("/", false, stdin).error, "");

    std::FILE* piped = std::tmpfile();
    std::fputs("x.png\ny.png\n", piped);
    // Back to the start, or the reader would begin at the end of what was just written.
    std::rewind(piped);
    const InputList fromStandardInput = readInputList("-", false, piped);
    EXPECT_EQ(fromStandardInput.error, "");
    EXPECT_EQ(fromStandardInput.names, (Names{"x.png", "y.png"}));
    // The stream still belongs to the caller after the read, so readInputList must not close it
    // for "-".
    std::fclose(piped);
}

}  // namespace
}  // namespace tessary
