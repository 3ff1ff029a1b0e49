/*
 * Turns the command line into CliOptions, or into a usage error or a request for help, without
 * running an operation. parseCliArguments walks the arguments once: tables tell it which options
 * name an operation and whether a value follows, and operations are queued in the order given.
 * Checks that depend on several options wait until the walk ends, since options and INPUTs may
 * stand in any order. They then differ for a batch, which batchUsageError judges, and for a single
 * picture. optionText goes the other way, from a queued operation back to the words that asked for
 * it.
 */
#include "cli/cli_options.h"

#include <charconv>
#include <initializer_list>

#include "tools/detect/finders_built.h"
#include "tools/detect/phone_numbers.h"
#include "tools/tool_state.h"

namespace tessary {

// The block range stands here and in the parser's error message as plain text, while the check
// uses kMinBlockSize and kMaxBlockSize; a new range has to be changed in all of these places.
const char kCliUsage[] =
    "usage: tessary-cli INPUT [OPERATION...] (-o OUTPUT | --in-place | --info)\n"
    "       tessary-cli [OPERATION...] (--out-dir DIR | --in-place) [BATCH...]\n"
    "                   (INPUT... | --files-from LIST)\n"
    "  --block N        block size 2..15 (default 10) for the operations after it\n"
    "  --mosaic         the whole picture into blocks of the block size\n"
    "  --gray           the whole picture into gray\n"
    "  --mosaic-at X,Y  a mosaic square, as the brush pressed at canvas point (X,Y)\n"
    "  --gray-at X,Y    a gray square, likewise\n"
    "  --cover-at X,Y   an opaque black square, likewise\n"
    "  --erase-at X,Y   a square filled from the pixels around it, likewise\n"
    "  --mosaic-rect X,Y,W,H\n"
    "                   the W x H rectangle at (X,Y) as blocks, each the exact mean of\n"
    "                   its pixels (alpha too); of --block N pixels if --block came\n"
    "                   before, else large enough that the shorter side holds 8\n"
    "  --gray-rect X,Y,W,H   the rectangle in gray\n"
    "  --cover-rect X,Y,W,H  the rectangle in opaque black\n"
    "  --erase-rect X,Y,W,H  the rectangle filled from the ring of pixels just\n"
    "                   outside it: one colour where the ring is, else a smooth\n"
    "                   blend of its sides; nothing comes from inside\n"
    "  --list-text [PATTERN]\n"
    "                   print \"X,Y,W,H TEXT\" for each piece of text PATTERN matches,\n"
    "                   or for each word without PATTERN (PATTERN is the next word\n"
    "                   unless that begins with -); changes nothing\n"
    "  --list-faces     print \"X,Y,W,H SCORE\" for each face found; changes nothing\n"
    "  --cover-text PATTERN   opaque black over each piece of text PATTERN matches\n"
    "  --mosaic-text PATTERN  blocks a line tall over each, coloured from around\n"
    "                   the box, never from the text\n"
    "  --erase-text PATTERN   each filled from the pixels around it\n"
    "  --cover-faces    opaque black over each face found\n"
    "  --mosaic-faces   a mosaic over each face found, at most 8 blocks across\n"
    "                   PATTERN: kinds of text, comma-separated: email, phone, url,\n"
    "                   number (8 or more digits), iban; else an RE2 expression\n"
    "                   matched on each line read, in either case. Boxes are grown\n"
    "                   by a margin. Look before sharing: faces and text are missed\n"
    "                   at times, small or turned faces and stylised text above all.\n"
    "  --region CC      phone numbers in the national forms of the country CC (DE,\n"
    "                   GB, US...) for every PATTERN; by default the locale's, and\n"
    "                   without either only numbers with their country code (+49...)\n"
    "  -o PATH          save to PATH: .jpg as JPEG, .png as PNG, .webp as WebP,\n"
    "                   .tif/.tiff as TIFF, .heic/.heif as HEIC, .avif as AVIF,\n"
    "                   anything else BMP (.gif is refused), at the bit depth the\n"
    "                   picture was read with\n"
    "  --in-place       save over INPUT\n"
    "  --depth N        save at N bits per pixel: 1, 2, 4, 8, 24 or 32\n"
    "  --info           print \"WIDTH HEIGHT DEPTH FILEDEPTH\" after the operations\n"
    "  --help           print this text\n"
    "Many pictures at once (BATCH):\n"
    "  --out-dir DIR    save each INPUT as DIR/NAME, NAME its file name\n"
    "  --keep-tree ROOT save as DIR/PATH, PATH the INPUT's path inside ROOT\n"
    "  --files-from LIST\n"
    "                   the INPUTs listed in LIST, one a line; - reads standard input\n"
    "  -0               the names in LIST end in a NUL byte (find -print0)\n"
    "  -j N             N pictures at a time (default: one per processor)\n"
    "  --report FILE    add a JSON line to FILE for each picture as it ends\n"
    "  --skip-existing  leave out INPUTs whose output is as new as they are\n"
    "  --shard K/N      take the INPUTs at places K, K+N, K+2N... of the sorted list\n"
    "  --progress       show the progress line even where stderr is no terminal\n"
    "  --quiet          show no progress line\n"
    "Operations run in the order given; rectangles are clipped to the picture.\n"
    "INPUT is written only with --in-place. A run that lists boxes needs no output.\n"
    "After --, an argument is INPUT even if it begins with -.\n"
    "A batch goes on past a picture that fails, says on stderr why, and ends\n"
    "with exit status 1 and the count of failures; two INPUTs that would save to\n"
    "one output: the second fails.\n"
    "To hide text, cover or erase it. Mosaic is for faces and number plates: its\n"
    "blocks keep the mean of what they hide, which can be matched back for text.\n"
    "Exit status: 0 done (finding nothing too); 1 a file can't be read or written,\n"
    "an operation lies wholly outside the picture, or text or faces can't be\n"
    "looked for (nothing is written then), or a picture of a batch failed;\n"
    "2 a usage error (nothing was done).\n";

namespace {

// A whole decimal integer, optionally negative; nothing around it.
bool parseInt(std::string_view text, int& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces and takes no plus sign, and stop == end refuses what follows the
    // digits, so " 5", "+5" and "5px" all fail. A number outside int comes back as an error, not
    // wrapped.
    return error == std::errc() && stop == end;
}

// Exactly `count` whole numbers, each within 32 bits, separated by commas.
bool parseNumbers(std::string_view text, std::initializer_list<int*> numbers) {
    // `left` counts the numbers still to come, and the last one takes the rest of the text. With
    // two numbers, "5,7" gives 5 up to the comma and then 7; "5" fails for want of a comma, and
    // "5,7,9" because "7,9" is no whole number. Numbers read before a failure stay stored, so
    // callers drop the operation when this returns false.
    std::size_t at = 0;
    std::size_t left = numbers.size();
    for (int* number : numbers) {
        const std::size_t comma = --left ? text.find(',', at) : text.size();
        if (comma == std::string_view::npos || !parseInt(text.substr(at, comma - at), *number))
            return false;
        at = comma + 1;
    }
    return true;
}

struct NamedStep {
    std::string_view option;
    BatchStep step;
};
// Read in both directions: by option while parsing and by step in optionText. Each step therefore
// has one row, or optionText would name the first of them. --mosaic and --gray have no place and
// are parsed on their own.
constexpr NamedStep kPlacedSteps[] = {
    {"--mosaic-at", BatchStep::MosaicAt},     {"--gray-at", BatchStep::GrayAt},
    {"--cover-at", BatchStep::CoverAt},       {"--mosaic-rect", BatchStep::MosaicRect},
    {"--gray-rect", BatchStep::GrayRect},     {"--cover-rect", BatchStep::CoverRect},
    {"--erase-at", BatchStep::EraseAt},       {"--erase-rect", BatchStep::EraseRect},
};

// The pointer leads into the constant table, so it stays valid; null means the option takes no
// place.
const NamedStep* placedStep(std::string_view option) {
    for (const NamedStep& named : kPlacedSteps)
        if (named.option == option) return &named;
    return nullptr;
}

// Decides between four numbers and two, both when parsing a value and when optionText writes it
// back. A rectangle step left out here would be parsed as a bare point.
bool isRect(BatchStep step) {
    return step == BatchStep::MosaicRect || step == BatchStep::GrayRect ||
           step == BatchStep::CoverRect || step == BatchStep::EraseRect;
}

struct FindingStep {
    std::string_view option;
    BatchStep step;
    // For --list-text the pattern may still be left out; the parser decides that from the words
    // that follow.
    bool takesPattern;
};
constexpr FindingStep kFindingSteps[] = {
    {"--list-text", BatchStep::ListText, true},
    {"--list-faces", BatchStep::ListFaces, false},
    {"--cover-text", BatchStep::CoverText, true},
    {"--mosaic-text", BatchStep::MosaicText, true},
    {"--cover-faces", BatchStep::CoverFaces, false},
    {"--mosaic-faces", BatchStep::MosaicFaces, false},
    {"--erase-text", BatchStep::EraseText, true},
};

const FindingStep* findingStep(std::string_view option) {
    for (const FindingStep& named : kFindingSteps)
        if (named.option == option) return &named;
    return nullptr;
}

// 0 is refused like any other depth, which lets outputDepth 0 mean that --depth was not given.
bool isWritableDepth(int depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 24 || depth == 32;
}

// Starts from a fresh result, so the options parsed before the error don't reach the caller.
CliParseResult usageError(std::string message) {
    CliParseResult result;
    result.outcome = CliParseOutcome::UsageError;
    result.error = std::move(message);
    return result;
}

// The rules of a run over many pictures, checked once all is parsed.
std::string batchUsageError(const CliOptions& options, bool outputGiven) {
    const BatchSettings& batch = options.batchSettings;
    if (batch.inputs.empty() && batch.filesFrom.empty()) return "no INPUT";
    // outputGiven is true for --in-place as well as -o, so inPlace is needed to tell them apart.
    if (outputGiven && !options.inPlace)
        return "-o saves one picture; give --out-dir DIR for several";
    if (options.info) return "--info prints one picture's size; --report FILE has each one's";
    if (options.lists) return "--list-text and --list-faces print the boxes of one picture";
    // Equal when both are given or neither is: --in-place with a folder compares true with true,
    // and no output at all false with false. Both are errors, so past this line exactly one of
    // them holds.
    if (options.inPlace == !batch.outDir.empty())
        return "give one of --out-dir DIR and --in-place for several pictures";
    if (!batch.keepTree.empty() && batch.outDir.empty()) return "--keep-tree needs --out-dir DIR";
    if (batch.nulSeparated && batch.filesFrom.empty()) return "-0 needs --files-from LIST";
    if (batch.skipExisting && options.inPlace)
        return "--skip-existing needs --out-dir DIR: with --in-place every output exists";
    return {};
}

}  // namespace

std::string optionText(const BatchOperation& operation) {
    for (const NamedStep& named : kPlacedSteps) {
        if (named.step != operation.step) continue;
        std::string text(named.option);
        const int numbers[] = {operation.x, operation.y, operation.width, operation.height};
        // A point gives "--gray-at 3,4" and a rectangle "--gray-rect 3,4,50,20": a space before
        // the first number, commas before the rest.
        for (int i = 0; i < (isRect(operation.step) ? 4 : 2); ++i) {
            text += i ? ',' : ' ';
            text += std::to_string(numbers[i]);
        }
        return text;
    }
    for (const FindingStep& named : kFindingSteps) {
        if (named.step != operation.step) continue;
        std::string text(named.option);
        // The word is kept as it was typed. It is empty for the face options and for --list-text
        // without a pattern, which give the bare option.
        if (!operation.patternWord.empty()) text += ' ' + operation.patternWord;
        return text;
    }
    // Setting the block size and the two whole-picture steps are in neither table and give an
    // empty text.
    return {};
}

// Stops at the first error, so nothing after it is looked at. The result holds copies of paths and
// pattern words; `region` is only a view into `arguments`, which is enough as it is used before
// returning.
CliParseResult parseCliArguments(const std::vector<std::string_view>& arguments) {
    CliParseResult result;
    CliOptions& options = result.options;
    bool haveInput = false;
    bool haveOutput = false;
    int blockGiven = 0;  // the last --block so far; 0 before any
    bool optionsEnded = false;  // after "--" a name that begins with '-' is INPUT
    std::vector<std::string>& inputs = options.batchSettings.inputs;
    std::string_view region;    // of --region; empty: the locale's

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is too short to be an option and is taken as an INPUT. The value of an option
        // never gets here, as it is consumed together with its option below.
        const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
        const NamedStep* placed = option ? placedStep(argument) : nullptr;
        const FindingStep* finding = option ? findingStep(argument) : nullptr;
        const int batchValues = option ? batchOptionValues(argument) : -1;
        // --list-text's pattern may be left out: the next word is its
        // pattern unless it is an option, or INPUT given last.
        const bool optionalValue =
            finding && finding->step == BatchStep::ListText &&
            (i + 1 == arguments.size() || (arguments[i + 1].size() > 1 && arguments[i + 1][0] == '-') ||
             (!haveInput && i + 2 == arguments.size()));
        // With "--list-text a.png" the one word left is the INPUT and there is no pattern. With
        // "--list-text email a.png" two words follow, so "email" is the pattern; with "a.png
        // --list-text email" the INPUT is already known, so it is again.
        const bool takesValue =
            option && (argument == "--block" || placed || argument == "-o" ||
                       argument == "--depth" || argument == "--region" ||
                       (finding && finding->takesPattern && !optionalValue) ||
                       batchValues == 1);
        if (takesValue && i + 1 == arguments.size())
            return usageError(std::string(argument) + " needs a value");
        // Stepping i past the value means it is never read as an option, whatever it begins with:
        // "--mosaic-at -5,10" gets its negative X.
        const std::string_view value = takesValue ? arguments[++i] : std::string_view();

        if (!option) {
            if (argument.empty()) return usageError("INPUT is an empty path");
            inputs.emplace_back(argument);
            haveInput = true;
        } else if (batchValues >= 0) {
            // A batch option that takes no value also comes here, with an empty one.
            std::string error = applyBatchOption(argument, value, options.batchSettings);
            if (!error.empty()) return usageError(std::move(error));
        } else if (argument == "--help") {
            // Help ends the parsing at once, so errors further on don't matter, but one before it
            // has already been returned.
            result.outcome = CliParseOutcome::Help;
            return result;
        } else if (argument == "--block") {
            int size = 0;
            if (!parseInt(value, size) || size < kMinBlockSize || size > kMaxBlockSize)
                return usageError("block size must be 2..15, not " + std::string(value));
            // Queued as an operation because it affects just those after it: "--block 4 --mosaic
            // --block 12 --mosaic-at 9,9" uses 4 and then 12.
            options.operations.push_back({BatchStep::SetBlockSize, size});
            blockGiven = size;
        } else if (argument == "--mosaic") {
            options.operations.push_back({BatchStep::MosaicAll});
        } else if (argument == "--gray") {
            options.operations.push_back({BatchStep::GrayAll});
        } else if (placed) {
            BatchOperation operation{placed->step};
            const bool rect = isRect(placed->step);
            const bool parsed =
                rect ? parseNumbers(value, {&operation.x, &operation.y, &operation.width,
                                            &operation.height})
                     : parseNumbers(value, {&operation.x, &operation.y});
            if (!parsed)
                return usageError(std::string(argument) + " takes " +
                                  (rect ? "X,Y,W,H" : "X,Y") + ", not " + std::string(value));
            // Only the size is checked. X and Y may be negative or beyond the picture, whose size
            // isn't known until it is read; the run then clips the rectangle and fails if nothing
            // is left.
            if (rect && (operation.width < 1 || operation.height < 1))
                return usageError(std::string(argument) +
                                  " needs a width and a height of 1 or more, not " +
                                  std::string(value));
            // Stored with the operation because 0 has a meaning of its own: no --block came
            // before, so the run picks a size to suit the rectangle. "--mosaic-rect 0,0,80,40
            // --block 4" therefore leaves 0 here.
            if (placed->step == BatchStep::MosaicRect) operation.value = blockGiven;
            options.operations.push_back(operation);
        } else if (finding) {
            // Asked while parsing, so a build without the finders refuses the option before a
            // picture is opened.
            if (!findersBuilt())
                return usageError(std::string(argument) + ": " + kFindersNotBuilt);
            BatchOperation operation{finding->step};
            if (finding->takesPattern && takesValue) {
                // Parsed here without a region so that a bad pattern is reported with its option.
                // The word is kept because a --region, which may come later, has the pattern
                // parsed again.
                TextPatternResult pattern = parseTextPattern(value);
                if (!pattern.ok) return usageError(std::string(argument) + ": " + pattern.error);
                operation.pattern = std::move(pattern.pattern);
                operation.patternWord = std::string(value);
            }
            // Listing is a result in itself: it lets a single picture go without an output, and a
            // batch refuses it.
            if (finding->step == BatchStep::ListText || finding->step == BatchStep::ListFaces)
                options.lists = true;
            options.operations.push_back(std::move(operation));
        } else if (argument == "-o" || argument == "--in-place") {
            // One flag serves both options, so -o twice, --in-place twice or one of each all end
            // here.
            if (haveOutput) return usageError("give one of -o OUTPUT and --in-place, once");
            haveOutput = true;
            options.inPlace = argument == "--in-place";
            if (!options.inPlace) {
                // An empty output later means that none was given, so an empty path can't be let
                // through as one.
                if (value.empty()) return usageError("-o needs a path");
                options.output = std::string(value);
            }
        } else if (argument == "--depth") {
            if (!parseInt(value, options.outputDepth) || !isWritableDepth(options.outputDepth))
                return usageError("depth must be 1, 2, 4, 8, 24 or 32, not " + std::string(value));
        } else if (argument == "--region") {
            if (!isPhoneRegion(value))
                return usageError("--region: no country with the code '" + std::string(value) +
                                  "' (two capitals, as DE or GB)");
            // When --region is given more than once, the last one counts for all patterns.
            region = value;
        } else if (argument == "--info") {
            options.info = true;
        } else {
            return usageError("unknown option " + std::string(argument));
        }
    }

    // Every pattern takes the region, wherever --region stands.
    if (!region.empty())
        for (BatchOperation& operation : options.operations)
            if (!operation.patternWord.empty())
                operation.pattern = parseTextPattern(operation.patternWord, region).pattern;
    // Known only after the last argument. One INPUT with --report makes a batch, as that option
    // sets `asked`; one INPUT with -j 4 remains a single picture.
    options.batch = inputs.size() > 1 || options.batchSettings.asked;
    if (options.batch) {
        // A batch leaves its INPUTs in batchSettings.inputs, and options.input stays empty.
        std::string error = batchUsageError(options, haveOutput);
        if (!error.empty()) return usageError(std::move(error));
        result.outcome = CliParseOutcome::Run;
        return result;
    }
    if (!haveInput) return usageError("no INPUT");
    // More than one INPUT would have made a batch, so there is exactly one here. It moves to
    // options.input and the list is emptied, which leaves it in one place.
    options.input = inputs.front();
    inputs.clear();
    // Has to come before the two checks below, which take an empty output to mean that nothing is
    // saved.
    if (options.inPlace) options.output = options.input;
    if (options.output.empty() && !options.info && !options.lists)
        return usageError("nothing to write: give -o OUTPUT, --in-place or --info");
    // Reached without an output only for --info or a listing, where a depth would have no effect.
    if (options.outputDepth != 0 && options.output.empty())
        return usageError("--depth needs -o OUTPUT or --in-place");
    result.outcome = CliParseOutcome::Run;
    return result;
}

}  // namespace tessary
