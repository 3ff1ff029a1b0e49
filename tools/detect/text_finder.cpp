#include "tools/detect/text_finder.h"

#include <dlfcn.h>
#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "tools/detect/background_search.h"
#include "tools/detect/gray_plane.h"
#include "tools/detect/iban_scan.h"
#include "tools/detect/look_alikes.h"
#include "tools/detect/phone_numbers.h"
#include "tools/detect/text_contrast.h"

namespace tessary {

namespace {

// Screen text is 12 to 24 pixels tall, and the recogniser reads best at two
// or three times that: pictures up to this size are read enlarged twice.
constexpr std::int64_t kEnlargeUpTo = 2400 * 1600;
// Beyond this the reading takes too long for someone waiting at the window;
// larger pictures are read reduced, where only larger text survives.
constexpr std::int64_t kReadAtMost = 5000 * 4000;
// The recogniser keeps coordinates in 16 bits.
constexpr int kLongestSide = 32767;

struct Word {
    std::string text;
    int left, top, right, bottom;  // plane pixels, right and bottom exclusive
    bool sure = true;              // read with the recogniser's confidence
};

// Below this confidence (of 100) a word is likely something else misread,
// often light text on colour read as noise: its place is read again.
constexpr float kSureWord = 60;

using Line = std::vector<Word>;

// Tesseract, where built with OpenMP, spreads each line over four threads;
// on a machine of two cores, busy with other work, their waiting costs more
// than they gain (a full-HD screenshot took four times the processor time). The
// bands below are read in parallel instead, and OpenMP is told to run the
// regions a band's thread starts on that thread alone. The setting belongs
// to the calling thread.
void keepOpenMpToThisThread() {
    using SetLevels = void (*)(int);
    static const auto set =
        reinterpret_cast<SetLevels>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"));
    if (set) set(0);
}

// Where Tesseract's messages go is one parameter for the whole process,
// set once before any recogniser starts; recognisers then start in
// parallel, which Tesseract allows for separate instances. Leptonica, which
// Tesseract reads pictures with, reports to standard error on its own (box
// clipping on a successful run among them): those are dropped too.
void silenceTesseract() {
    static std::once_flag once;
    std::call_once(once, [] {
        leptSetStderrHandler([](const char*) {});
        setMsgSeverity(L_SEVERITY_NONE);
        tesseract::TessBaseAPI api;
        api.SetVariable("debug_file", "/dev/null");
    });
}

using Clock = std::chrono::steady_clock;

// What a recogniser asks between words whether to go on: not once the
// search is stopped, nor past the reading's deadline.
struct ReadingLimits {
    std::stop_token stop;
    Clock::time_point deadline;

    bool over() const { return stop.stop_requested() || Clock::now() > deadline; }
};

bool cancelReading(void* limits, int /*words*/) {
    return static_cast<const ReadingLimits*>(limits)->over();
}

// Lines up to this many plane pixels tall are read whole by one band or
// the other: over three times the tallest screen text, 24 pixels, enlarged.
constexpr int kBandOverlap = 160;

// A horizontal band of the plane read by a recogniser of its own, one per
// processor core. Bands overlap by kBandOverlap rows either side of each
// cut, and a band keeps only the lines whose middle lies between its cuts:
// a line no taller than the overlap lies wholly inside the band that keeps
// it, and the pieces of it cut off at the other band's edge are dropped.
struct Band {
    int top, bottom;          // the rows read
    int keepTop, keepBottom;  // the rows whose lines are kept
};

std::vector<Band> bandsOf(const GrayPlane& plane) {
    const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // Bands much smaller than their overlap would read most rows twice.
    const int count = std::clamp(plane.height / (4 * kBandOverlap), 1, cores);
    std::vector<Band> bands;
    for (int i = 0; i < count; ++i) {
        const int keepTop = plane.height * i / count;
        const int keepBottom = plane.height * (i + 1) / count;
        bands.push_back({i ? keepTop - kBandOverlap : 0,
                         i + 1 < count ? keepBottom + kBandOverlap : plane.height, keepTop,
                         keepBottom});
    }
    return bands;
}

struct BandReading {
    std::vector<Line> lines;
    std::string error;
};

constexpr char kNoLanguageData[] =
    "no English language data for reading text (install the package tesseract-ocr-eng)";

// Loads the English model into `api`; false when there is none.
bool startRecogniser(tesseract::TessBaseAPI& api) {
    silenceTesseract();
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return false;
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    return true;
}

// Whether a word's box is far wider than its letters could be: a guess the
// recogniser stretched over a row of table headings ("ty" across a whole
// page), whose box would hide what lies under it.
bool implausiblyWide(const Word& word) {
    const auto letters = std::count_if(word.text.begin(), word.text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return word.right - word.left > 2 * (letters + 2) * (word.bottom - word.top);
}

// `line`, read as one, in the pieces a sparse reading would have made of
// it: a row of a table's cells is no line of text, and a number must not
// be made of a date and the cell beside it ("2024-07-16" "27.11.2024").
// A word's box that reaches well over the next word is the reader's
// guess: it ends a space before that word, and the next starts a piece.
std::vector<Line> piecesOf(Line line) {
    std::vector<Line> pieces;
    bool cut = false;  // the word before reached over this one
    for (std::size_t i = 0; i < line.size(); ++i) {
        Word& word = line[i];
        const int height = word.bottom - word.top;
        // A space of monospaced type is as wide as its digits are high; a
        // cell's padding wider still.
        const bool apart =
            i > 0 && (cut || 10 * (word.left - line[i - 1].right) >=
                                 13 * std::max(height, line[i - 1].bottom - line[i - 1].top));
        cut = i + 1 < line.size() && word.right > line[i + 1].left + height / 2;
        if (cut) word.right = std::max(word.left + 1, line[i + 1].left - height / 4);
        if (i == 0 || apart) pieces.emplace_back();
        pieces.back().push_back(word);
    }
    return pieces;
}

// Appends the lines `api` recognised to `lines`, in plane pixels and in
// pieces as piecesOf makes them: the image given it starts at column `left`
// and row `top` of the plane. A
// line whose every word lies over most of a sure word in `lines` already
// adds nothing and is left; one that adds a word is taken whole, as the
// words a reading got right are matched with the ones it adds ("+44 79"
// read before, "+44 7927 782893" now).
void takeWords(tesseract::TessBaseAPI& api, int left, int top, std::vector<Line>& lines) {
    const std::size_t before = lines.size();
    auto readAlready = [&](const Word& word) {
        const int area = (word.right - word.left) * (word.bottom - word.top);
        for (std::size_t i = 0; i < before; ++i)
            for (const Word& other : lines[i]) {
                if (!other.sure) continue;
                const int width = std::min(word.right, other.right) - std::max(word.left, other.left);
                const int height = std::min(word.bottom, other.bottom) - std::max(word.top, other.top);
                if (width > 0 && height > 0 && 2 * width * height > area) return true;
            }
        return false;
    };
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return;
    Line line;
    bool adds = false;
    auto endLine = [&] {
        if (adds)
            for (Line& piece : piecesOf(std::move(line))) lines.push_back(std::move(piece));
        line.clear();
        adds = false;
    };
    do {
        if (it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) endLine();
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        int wordLeft, wordTop, wordRight, wordBottom;
        if (!text || !text[0] ||
            !it->BoundingBox(tesseract::RIL_WORD, &wordLeft, &wordTop, &wordRight, &wordBottom))
            continue;
        const Word word{text.get(), wordLeft + left, wordTop + top, wordRight + left,
                        wordBottom + top, it->Confidence(tesseract::RIL_WORD) >= kSureWord};
        if (!word.sure && implausiblyWide(word)) continue;
        adds = adds || !readAlready(word);
        line.push_back(word);
    } while (it->Next(tesseract::RIL_WORD));
    endLine();
}

// A line's words joined by single spaces, and where each word starts in it.
struct LineText {
    std::string text;
    std::vector<std::size_t> starts;
};

LineText textOf(const Line& line) {
    LineText joined;
    for (const Word& word : line) {
        if (!joined.text.empty()) joined.text += ' ';
        joined.starts.push_back(joined.text.size());
        joined.text += word.text;
    }
    return joined;
}

// The first and last of `line`'s words that bytes [begin, end) of its text
// touch.
std::pair<std::size_t, std::size_t> wordsTouched(const Line& line, const LineText& joined,
                                                 std::size_t begin, std::size_t end) {
    std::size_t first = 0;
    while (first + 1 < line.size() && joined.starts[first] + line[first].text.size() <= begin)
        ++first;
    std::size_t last = first;
    while (last + 1 < line.size() && joined.starts[last + 1] < end) ++last;
    return {first, last};
}

struct LineBounds {
    int left, top, right, bottom;
};

LineBounds boundsOf(const Line& line) {
    LineBounds b{line.front().left, line.front().top, line.front().right, line.front().bottom};
    for (const Word& word : line) {
        b.left = std::min(b.left, word.left);
        b.top = std::min(b.top, word.top);
        b.right = std::max(b.right, word.right);
        b.bottom = std::max(b.bottom, word.bottom);
    }
    return b;
}

// The rows `line` lies in, as its words of about the line's height hold
// them: a word the reader stretched over the line below ("pues" for "30
// 8372") would make a row to read again two lines tall, which a reading as
// one line garbles. Across, all its words.
LineBounds rowOf(const Line& line) {
    std::vector<int> heights;
    for (const Word& word : line) heights.push_back(word.bottom - word.top);
    std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
    const int usual = heights[heights.size() / 2];
    LineBounds b = boundsOf(line);
    b.top = b.bottom;
    b.bottom = line.front().top;
    for (const Word& word : line)
        if (2 * (word.bottom - word.top) <= 3 * usual) {
            b.top = std::min(b.top, word.top);
            b.bottom = std::max(b.bottom, word.bottom);
        }
    return b;
}

// The pixels of `part` of `plane`, row by row.
std::vector<std::uint8_t> pixelsOf(const GrayPlane& plane, const PixelRect& part) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(std::size_t(part.width()) * part.height());
    for (int y = part.top; y < part.bottom; ++y)
        pixels.insert(pixels.end(), plane.row(y) + part.left, plane.row(y) + part.right);
    return pixels;
}

// `pixels` as dark text on a light ground: turned over where the text is
// the lighter (white on a chat bubble or a button). The ground is the tone
// most of them have; the text the tones farthest from it, on the side where
// they reach farther. Read on its own, a part gets a threshold of its own
// from the recogniser, which the surroundings' tones don't sway.
void turnDarkOnLight(std::vector<std::uint8_t>& pixels) {
    std::array<std::size_t, 256> counts{};
    for (std::uint8_t p : pixels) ++counts[p];
    auto tone = [&](std::size_t share) {  // the tone below which `share` % of them lie
        std::size_t seen = 0;
        for (int t = 0; t < 256; ++t)
            if ((seen += counts[std::size_t(t)]) * 100 > share * pixels.size()) return t;
        return 255;
    };
    const int ground = tone(50), darkest = tone(3), lightest = tone(97);
    if (lightest - ground > ground - darkest)
        for (std::uint8_t& p : pixels) p = std::uint8_t(255 - p);
}

// Whether the word at `i` of `line` may be part of an address, a phone
// number or an IBAN the reader got wrong: an '@', the end of a domain
// (".example.de", not a path's "config/site.yml"), a number's start with
// its '+', one of three groups of digits or more in a row ("06 91 40"), a
// number in groups without spaces that is no date ("9911/331-8278"), or a
// country's two letters and check digits before another group ("NL22
// CRGM", "1T94 E480").
bool suspicious(const Line& line, std::size_t i) {
    const std::string& text = line[i].text;
    if (text.find('@') != std::string::npos) return true;
    if (text.size() >= 2 && text[0] == '+' && text[1] >= '0' && text[1] <= '9') return true;
    const std::size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot >= 2 && text.find('/') == std::string::npos) {
        std::size_t letters = dot + 1;
        while (letters < text.size() && text[letters] >= 'a' && text[letters] <= 'z') ++letters;
        const std::size_t end = text.find_first_not_of(",;:>)\"'", letters);
        const std::size_t level = letters - dot - 1;
        if (level >= 2 && level <= 4 && end == std::string::npos) return true;
    }
    // A number in groups without spaces, "0911/331-8278", that is no date.
    const std::size_t from = text.find_first_not_of("\"'<(");
    const std::size_t to = text.find_last_not_of("\"'>),;:.");
    if (from != std::string::npos && to != std::string::npos && from <= to) {
        const std::string_view number(text.data() + from, to + 1 - from);
        int digits = 0, marks = 0;
        bool numberLike = true;
        for (char c : number) {
            digits += c >= '0' && c <= '9';
            const bool mark = c == '/' || c == '-' || c == '.';
            marks += mark;
            numberLike = numberLike && (mark || digitLookingLike(c));
        }
        if (numberLike && digits >= 7 && marks > 0 && !looksLikeDate(number)) return true;
    }
    auto digitGroup = [&](std::size_t w) {
        const std::string& t = line[w].text;
        const auto digits =
            std::count_if(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
        return t.size() >= 2 && t.size() <= 5 && digits >= 2 &&
               std::all_of(t.begin(), t.end(), [](char c) { return digitLookingLike(c) != 0; });
    };
    std::size_t first = i, last = i;
    while (digitGroup(i) && first > 0 && digitGroup(first - 1)) --first;
    while (digitGroup(i) && last + 1 < line.size() && digitGroup(last + 1)) ++last;
    if (digitGroup(i) && last - first >= 2) return true;
    if (i + 1 < line.size() && (text.size() == 4 || text.size() == 5) &&
        letterLookingLike(text[0]) && letterLookingLike(text[1]) &&
        std::all_of(text.begin() + 2, text.end(),
                    [](char c) { return digitLookingLike(c) != 0; })) {
        const std::size_t next = line[i + 1].text.size();
        return next >= 3 && next <= 5;
    }
    return false;
}

// A row of the plane to read again.
struct SuspectRow {
    PixelRect part;         // what is read again
    int rowTop, rowBottom;  // the rows its line was read in
};

// The row that `part`, ink no reading made words of, lies in, of the lines
// whose rows rowOf gives as `rows`: the pieces its middle row crosses, and
// the part between them. A reader that loses the middle of a row ("jonas."
// ... "com" for an address) may read it whole as one line. None where no
// piece lies there.
std::optional<LineBounds> rowAround(const std::vector<LineBounds>& rows, const PixelRect& part) {
    const int middle = (part.top + part.bottom) / 2;
    std::optional<LineBounds> row;
    for (const LineBounds& b : rows) {
        if (middle < b.top || middle >= b.bottom) continue;
        if (!row) row = LineBounds{part.left, b.top, part.right, b.bottom};
        row->left = std::min(row->left, b.left);
        row->top = std::min(row->top, b.top);
        row->right = std::max(row->right, b.right);
        row->bottom = std::max(row->bottom, b.bottom);
    }
    return row;
}

// The rows whose lines in `lines` hold a suspicious word no match of
// `pattern` covers, or an address of a few letters after a word, and the
// rows around `unread`, parts no reading made words of, each with the part
// of the plane to read again: the line with the other pieces of its row, a
// few letters' width either side where the reader may have lost some, and
// half its height above and below. Parts that overlap, of rows sharing over
// half the height of either, are one: a row the reader made two lines tall
// takes in no line beside it, which one reading as a line would lose.
std::vector<SuspectRow> suspectRows(const std::vector<Line>& lines, const TextPattern& pattern,
                                    const GrayPlane& plane, const std::vector<PixelRect>& unread) {
    std::vector<LineBounds> lineRows;
    for (const Line& line : lines) lineRows.push_back(rowOf(line));
    std::vector<LineBounds> suspects;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const LineText joined = textOf(line);
        std::vector<char> matched(line.size(), 0);
        bool suspect = false;
        for (const TextSpan& span : pattern.matchesIn(joined.text)) {
            const auto [first, last] = wordsTouched(line, joined, span.begin, span.end);
            for (std::size_t w = first; w <= last; ++w) matched[w] = 1;
            // An address of a few letters before its '@' after a word: the
            // rest of its name may be that word ("lena_lindqvist 10@...").
            const std::size_t at = joined.text.find('@', span.begin);
            suspect = suspect || (first > 0 && at < span.end && at - span.begin <= 3);
        }
        for (std::size_t i = 0; i < line.size() && !suspect; ++i)
            suspect = !matched[i] && suspicious(line, i);
        if (suspect) suspects.push_back(lineRows[l]);
    }
    for (const PixelRect& part : unread)
        if (const std::optional<LineBounds> row = rowAround(lineRows, part)) suspects.push_back(*row);
    std::vector<SuspectRow> rows;
    for (LineBounds b : suspects) {
        const int height = b.bottom - b.top;
        // With the other pieces the reader made of the row.
        for (bool grown = true; grown;) {
            grown = false;
            for (const LineBounds& o : lineRows) {
                const int shared = std::min(o.bottom, b.bottom) - std::max(o.top, b.top);
                if (2 * shared <= std::min(o.bottom - o.top, height) ||
                    o.right < b.left - 3 * height || o.left > b.right + 3 * height ||
                    (o.left >= b.left && o.right <= b.right))
                    continue;
                b.left = std::min(b.left, o.left);
                b.right = std::max(b.right, o.right);
                grown = true;
            }
        }
        PixelRect part{std::max(0, b.left - 3 * height), std::max(0, b.top - height / 2),
                       std::min(plane.width, b.right + 3 * height),
                       std::min(plane.height, b.bottom + height / 2)};
        auto sameRow = [&](const SuspectRow& other) {
            const int shared = std::min(other.rowBottom, b.bottom) - std::max(other.rowTop, b.top);
            return 2 * shared > std::max(other.rowBottom - other.rowTop, height) &&
                   other.part.left < part.right && part.left < other.part.right;
        };
        const auto overlapping = std::find_if(rows.begin(), rows.end(), sameRow);
        if (overlapping == rows.end()) {
            rows.push_back({part, b.top, b.bottom});
            continue;
        }
        PixelRect& merged = overlapping->part;
        merged.left = std::min(merged.left, part.left);
        merged.top = std::min(merged.top, part.top);
        merged.right = std::max(merged.right, part.right);
        merged.bottom = std::max(merged.bottom, part.bottom);
        overlapping->rowTop = std::min(overlapping->rowTop, b.top);
        overlapping->rowBottom = std::max(overlapping->rowBottom, b.bottom);
    }
    return rows;
}

// The reader reads small text right more often at three times a screen's
// size, enlarged with a sharp cubic filter (Catmull-Rom), than from the
// plane enlarged twice bilinearly: an Italian IBAN's "IT94" rather than
// "1T94".
constexpr int kRereadScale = 3;

double catmullRom(double x) {
    x = std::abs(x);
    if (x < 1) return 1.5 * x * x * x - 2.5 * x * x + 1;
    if (x < 2) return -0.5 * x * x * x + 2.5 * x * x - 4 * x + 2;
    return 0;
}

// `pixels`, `width` x `height`, enlarged kRereadScale times.
std::vector<std::uint8_t> enlargedForRereading(const std::vector<std::uint8_t>& pixels, int width,
                                               int height) {
    const int wide = width * kRereadScale, high = height * kRereadScale;
    struct Taps {
        int first;
        double weights[4];
    };
    auto tapsOf = [](int length) {
        std::vector<Taps> taps(std::size_t(length), Taps{});
        for (int at = 0; at < length; ++at) {
            const double centre = (at + 0.5) / kRereadScale - 0.5;
            const int first = int(std::floor(centre)) - 1;
            Taps& t = taps[std::size_t(at)];
            t.first = first;
            for (int k = 0; k < 4; ++k) t.weights[k] = catmullRom(centre - (first + k));
        }
        return taps;
    };
    const std::vector<Taps> across = tapsOf(wide), down = tapsOf(high);
    std::vector<double> rows(std::size_t(wide) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < wide; ++x) {
            const Taps& t = across[std::size_t(x)];
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += t.weights[k] *
                       pixels[std::size_t(y) * width + std::clamp(t.first + k, 0, width - 1)];
            rows[std::size_t(y) * wide + x] = sum;
        }
    std::vector<std::uint8_t> out(std::size_t(wide) * high);
    for (int y = 0; y < high; ++y) {
        const Taps& t = down[std::size_t(y)];
        for (int x = 0; x < wide; ++x) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += t.weights[k] *
                       rows[std::size_t(std::clamp(t.first + k, 0, height - 1)) * wide + x];
            out[std::size_t(y) * wide + x] = std::uint8_t(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return out;
}

// Tones this close to a ground's are that ground, shaded by the letters'
// edges.
constexpr int kSameGround = 16;

// `part` of `plane` down to the rows around `middle` that hold the ground
// of row `middle` (the tone most of it has) over an eighth of their width
// or more, and to the columns between the first and last that do: a line
// on a coloured bar, a mail client's title or a button, is read without
// the panel around it, whose other ground turns the bar's letters into
// noise when the part is made dark on light as one.
PixelRect onGroundOfRow(const GrayPlane& plane, PixelRect part, int middle) {
    if (middle < part.top || middle >= part.bottom) return part;
    std::array<int, 256> counts{};
    for (int x = part.left; x < part.right; ++x) ++counts[plane.row(middle)[x]];
    const int ground = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
    auto holdsGround = [&](int y) {
        const std::uint8_t* pixels = plane.row(y);
        int near = 0;
        for (int x = part.left; x < part.right; ++x)
            near += std::abs(pixels[x] - ground) <= kSameGround;
        return 8 * near >= part.width();
    };
    int top = middle, bottom = middle + 1;
    while (top > part.top && holdsGround(top - 1)) --top;
    while (bottom < part.bottom && holdsGround(bottom)) ++bottom;
    part.top = top;
    part.bottom = bottom;
    // And without the columns either side that hold none of it: the page
    // left and right of a button.
    auto columnHoldsGround = [&](int x) {
        int near = 0;
        for (int y = part.top; y < part.bottom; ++y)
            near += std::abs(plane.row(y)[x] - ground) <= kSameGround;
        return 8 * near >= part.height();
    };
    while (part.right - part.left > 1 && !columnHoldsGround(part.left)) ++part.left;
    while (part.right - part.left > 1 && !columnHoldsGround(part.right - 1)) --part.right;
    return part;
}

// Reads the part of `plane` of `row` again as one line, from `source`, the
// picture's gray at its own size, enlarged kRereadScale times and dark on
// light: the line as read, in plane pixels, or an empty one. Its words'
// boxes are kept to the rows the line was read in before: the reader takes
// in the ends of the letters of the lines above and below. Words whose
// middle lies outside those rows belong to another line, read there.
Line readLineAgain(tesseract::TessBaseAPI& api, const GrayPlane& plane, const GrayPlane& source,
                   const SuspectRow& row, tesseract::ETEXT_DESC& monitor) {
    // Plane pixels per source pixel: the plane is the source, or it enlarged.
    const int scale = plane.enlargement / source.enlargement;
    const PixelRect part = onGroundOfRow(
        source,
        {row.part.left / scale, row.part.top / scale, (row.part.right + scale - 1) / scale,
         (row.part.bottom + scale - 1) / scale},
        (row.rowTop + row.rowBottom) / 2 / scale);
    std::vector<std::uint8_t> pixels = pixelsOf(source, part);
    turnDarkOnLight(pixels);
    const std::vector<std::uint8_t> large =
        enlargedForRereading(pixels, part.width(), part.height());
    const int wide = part.width() * kRereadScale, high = part.height() * kRereadScale;
    api.SetPageSegMode(tesseract::PSM_SINGLE_LINE);
    api.SetImage(large.data(), wide, high, 1, wide);
    api.SetSourceResolution(300);
    Line line;
    if (api.Recognize(&monitor) != 0) return line;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return line;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        int left, top, right, bottom;
        if (!text || !text[0] ||
            !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        // From the enlarged part's pixels back to the plane's.
        auto back = [&](int at, int start, bool up) {
            return (start * kRereadScale + at) * scale / kRereadScale +
                   (up && (start * kRereadScale + at) * scale % kRereadScale ? 1 : 0);
        };
        const int wordTop = back(top, part.top, false), wordBottom = back(bottom, part.top, true);
        const int middle = (wordTop + wordBottom) / 2;
        if (middle < row.rowTop || middle >= row.rowBottom) continue;
        Word word{text.get(), back(left, part.left, false), std::max(row.rowTop, wordTop),
                  back(right, part.left, true), std::min(row.rowBottom, wordBottom),
                  it->Confidence(tesseract::RIL_WORD) >= kSureWord};
        if (!word.sure && implausiblyWide(word)) continue;
        line.push_back(std::move(word));
    } while (it->Next(tesseract::RIL_WORD));
    return line;
}


// Reads one band with a started recogniser, and leaves it ready for the
// next; suspect lines are read again from `source`, as readLineAgain does.
BandReading readBand(tesseract::TessBaseAPI& api, const GrayPlane& plane, const GrayPlane& contrast,
                     const GrayPlane& source, Band band, const TextPattern& pattern,
                     const ReadingLimits& limits) {
    const int top = band.top;
    BandReading reading;
    if (limits.over()) return reading;
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    api.SetImage(plane.row(top), plane.width, band.bottom - top, 1, plane.width);
    api.SetSourceResolution(300);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = cancelReading;
    monitor.cancel_this = const_cast<ReadingLimits*>(&limits);
    if (api.Recognize(&monitor) != 0 || limits.over()) {
        api.Clear();
        if (!limits.over()) reading.error = "the text could not be read";
        return reading;
    }
    takeWords(api, 0, top, reading.lines);
    // Where something drawn like text was not read, it is read again with
    // the contrast made for it: light text on a coloured or dark ground is
    // often read as a picture, or not at all.
    std::vector<PixelRect> read;
    for (const Line& line : reading.lines)
        for (const Word& word : line)
            if (word.sure) read.push_back({word.left, word.top, word.right, word.bottom});
    const std::vector<PixelRect> again = unreadParts(contrast, band.top, band.bottom, read);
    // Each part is read as one block of text: sparse reading takes the ring
    // left of a bubble's edge for a picture and reads nothing.
    api.SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
    std::vector<PixelRect> stillUnread;
    for (const PixelRect& part : again) {
        if (limits.over()) break;
        std::vector<std::uint8_t> dark = pixelsOf(plane, part);
        turnDarkOnLight(dark);
        api.SetImage(dark.data(), part.width(), part.height(), 1, part.width());
        api.SetSourceResolution(300);
        const std::size_t before = reading.lines.size();
        if (api.Recognize(&monitor) == 0 && !limits.over())
            takeWords(api, part.left, part.top, reading.lines);
        const int middle = (part.top + part.bottom) / 2;
        if (reading.lines.size() == before && middle >= band.keepTop && middle < band.keepBottom)
            stillUnread.push_back(part);
    }
    api.Clear();
    auto kept = [&](const Line& line) {
        int lineTop = line.front().top, lineBottom = line.front().bottom;
        for (const Word& word : line) {
            lineTop = std::min(lineTop, word.top);
            lineBottom = std::max(lineBottom, word.bottom);
        }
        const int middle = (lineTop + lineBottom) / 2;
        return middle >= band.keepTop && middle < band.keepBottom;
    };
    std::erase_if(reading.lines, [&](const Line& line) { return line.empty() || !kept(line); });
    // Lines that look like holding what the pattern is after but don't
    // match it are read once more, closer and each on its own.
    if (!pattern.everyWord()) {
        for (const SuspectRow& row : suspectRows(reading.lines, pattern, plane, stillUnread)) {
            if (limits.over()) break;
            Line line = readLineAgain(api, plane, source, row, monitor);
            if (limits.over()) break;
            for (Line& piece : piecesOf(std::move(line))) reading.lines.push_back(std::move(piece));
        }
        api.Clear();
    }
    return reading;
}

// A band read by a recogniser made for it alone, on a thread of its own.
BandReading readBandAlone(const GrayPlane& plane, const GrayPlane& contrast,
                          const GrayPlane& source, Band band, const TextPattern& pattern,
                          const ReadingLimits& limits) {
    if (limits.over()) return {};
    keepOpenMpToThisThread();
    tesseract::TessBaseAPI api;
    if (!startRecogniser(api)) return {{}, kNoLanguageData};
    BandReading reading = readBand(api, plane, contrast, source, band, pattern, limits);
    api.End();
    return reading;
}

FoundBox boxOf(const Line& line, std::size_t first, std::size_t last, std::string text,
               const GrayPlane& plane, const Image& picture) {
    int left = line[first].left, top = line[first].top;
    int right = line[first].right, bottom = line[first].bottom;
    for (std::size_t i = first + 1; i <= last; ++i) {
        left = std::min(left, line[i].left);
        top = std::min(top, line[i].top);
        right = std::max(right, line[i].right);
        bottom = std::max(bottom, line[i].bottom);
    }
    const double scale = double(plane.reduction) / plane.enlargement;
    // Less above and below than either side: lines of a list or a terminal
    // lie closer than words, and the reader's boxes hold the letters' ink.
    const double margin = (bottom - top) * scale / 4;
    return {pictureBoxOf(plane, left, top, right, bottom, margin, margin / 2, picture),
            std::move(text)};
}

// Whether `right` follows `left` with no space between them, nearer than
// a space is wide: one word the reader cut in two ("lena_lindqvist",
// "10@mail.example.de"), which hides as one.
bool glued(const Word& left, const Word& right) {
    const int height = std::min(left.bottom - left.top, right.bottom - right.top);
    return 6 * (right.left - left.right) < height;
}

// [first, last] grown by the words glued to either end.
std::pair<std::size_t, std::size_t> withGluedWords(const Line& line, std::size_t first,
                                                   std::size_t last) {
    while (first > 0 && glued(line[first - 1], line[first])) --first;
    while (last + 1 < line.size() && glued(line[last], line[last + 1])) ++last;
    return {first, last};
}

// The first of `line`'s words to hide with the match `span` whose first
// word is `first`: an address of a few letters before its '@' right after
// a word may be the end of that word the reader split off ("lena_lindqvist
// 10@mail.example.de"), and the word is hidden with it.
std::size_t withNameSplitOff(const Line& line, const LineText& joined, const TextSpan& span,
                             std::size_t first) {
    const std::size_t at = joined.text.find('@', span.begin);
    if (first == 0 || at >= span.end || at - span.begin > 3) return first;
    const Word& before = line[first - 1];
    const Word& start = line[first];
    return start.left - before.right < start.bottom - start.top ? first - 1 : first;
}

// The matches of `pattern` in one line: a line's words joined by single
// spaces are matched, and each match becomes the box of the words it
// touches and of those glued to them.
void matchLine(const Line& line, const TextPattern& pattern, const GrayPlane& plane,
               const Image& picture, std::vector<FoundBox>& boxes) {
    if (pattern.everyWord()) {
        for (std::size_t i = 0; i < line.size(); ++i)
            boxes.push_back(boxOf(line, i, i, line[i].text, plane, picture));
        return;
    }
    const LineText joined = textOf(line);
    for (const TextSpan& span : pattern.matchesIn(joined.text)) {
        const auto touched = wordsTouched(line, joined, span.begin, span.end);
        const auto [first, last] = withGluedWords(
            line, withNameSplitOff(line, joined, span, touched.first), touched.second);
        boxes.push_back(boxOf(line, first, last,
                              joined.text.substr(span.begin, span.end - span.begin), plane,
                              picture));
    }
}

// Whether `next` is where the text of `line` goes on when it wraps: the
// line right below, starting at the same margin, below a line long enough
// to have filled its column. A table's cells above one another are no
// wrapped text.
bool continues(const LineBounds& line, const LineBounds& next) {
    const int height = line.bottom - line.top;
    constexpr int kWrappedWidth = 16;  // in line heights: some 30 letters
    return line.right - line.left >= kWrappedWidth * height &&
           next.top >= line.bottom - height / 2 && next.top <= line.bottom + height &&
           std::abs(next.left - line.left) <= height && next.left < line.right;
}

// Tones a flat ground keeps within; a table's faint grid line (light on
// white, or dark on a dark theme, enlarged) lies farther from its ground.
constexpr int kGroundSpread = 12;

// Whether the `part` of `plane` is flat ground, with nothing drawn in it.
// A part outside the plane is none.
bool flatGround(const GrayPlane& plane, const PixelRect& part) {
    if (part.left < 0 || part.top < 0 || part.right > plane.width || part.bottom > plane.height)
        return false;
    int darkest = 255, lightest = 0;
    for (int y = part.top; y < part.bottom; ++y)
        for (int x = part.left; x < part.right; ++x) {
            darkest = std::min<int>(darkest, plane.row(y)[x]);
            lightest = std::max<int>(lightest, plane.row(y)[x]);
        }
    return lightest - darkest <= kGroundSpread;
}

// Whether a line is drawn across the `part` of `plane`, or the ground
// changes in it: rows of it all of one tone, but not of the same one (a
// grid line between a table's rows, or rows of other colours). Rows with
// letters in them are not of one tone and tell nothing.
bool ruledAcross(const GrayPlane& plane, PixelRect part) {
    part = {std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, plane.width),
            std::min(part.bottom, plane.height)};
    if (part.empty()) return false;
    int lowest = 255, highest = 0;
    for (int y = part.top; y < part.bottom; ++y) {
        const auto [low, high] =
            std::minmax_element(plane.row(y) + part.left, plane.row(y) + part.right);
        if (*high - *low > kGroundSpread) continue;
        lowest = std::min<int>(lowest, *low);
        highest = std::max<int>(highest, *high);
    }
    return highest - lowest > kGroundSpread;
}

// Whether `next` is where the text of `line` goes on when it wraps inside
// a table's cell: right below, starting at the same left edge, no wider
// than the cell, with nothing drawn between them (a table's rows are kept
// apart by grid lines or colours), below a line that ended where its cell
// ends: the room right of it, as wide as the next line's first word and a
// space, is no flat ground (a border, the next cell's text or the cell's
// colour ending lie in it). A date in one row and a number in the cell
// below it are no wrap. The reader's boxes of a line read again may reach
// over the row's edge: only their middles are looked at.
bool wrapsInCell(const LineBounds& line, const Line& next, const LineBounds& below,
                 const GrayPlane& plane) {
    const int height = line.bottom - line.top;
    if (below.top < line.bottom - height / 4 || below.top > line.bottom + height ||
        4 * std::abs(below.left - line.left) > height || below.right > line.right + height)
        return false;
    if (ruledAcross(plane, {std::max(line.left, below.left), (line.top + line.bottom) / 2,
                            std::min(line.right, below.right), (below.top + below.bottom) / 2}))
        return false;
    const Word& first = next.front();
    // The space before the word and the cell's padding: a line height.
    const int roomRight = line.right + (first.right - first.left) + height;
    return roomRight > plane.width ||
           !flatGround(plane, {line.right + height / 8, line.top + height / 4, roomRight,
                               line.bottom - height / 4});
}

// The most lines of a cell a match is looked for over: an IBAN wrapped in
// a cell two of its groups wide.
constexpr std::size_t kLinesInCell = 4;

// The line that `lines[i]` wraps onto inside its table cell, or
// lines.size(): the nearest below, where more than one would do.
std::size_t wrappedInCell(const std::vector<Line>& lines, const std::vector<LineBounds>& bounds,
                          std::size_t i, const GrayPlane& plane) {
    std::size_t found = lines.size();
    for (std::size_t j = 0; j < lines.size(); ++j)
        if (j != i && (found == lines.size() || bounds[j].top < bounds[found].top) &&
            wrapsInCell(bounds[i], lines[j], bounds[j], plane))
            found = j;
    return found;
}

// The matches of `pattern` that wraps split over `chain`, lines each the
// one the line before it wraps onto, that start in its first line and end
// in its last: a box on each line for its part. Matches within one line
// are matchLine's, and those ending sooner come from a shorter chain. A
// line that ends in a hyphen was broken after it, inside a word
// ("firma-" "example.de"): the next goes on without a space.
void matchAcross(const std::vector<const Line*>& chain, const TextPattern& pattern,
                 const GrayPlane& plane, const Image& picture, std::vector<FoundBox>& boxes) {
    std::vector<LineText> texts;
    std::vector<std::size_t> starts;  // where each line's text starts in the whole
    std::string whole;
    for (const Line* line : chain) {
        if (!whole.empty() && whole.back() != '-') whole += ' ';
        starts.push_back(whole.size());
        texts.push_back(textOf(*line));
        whole += texts.back().text;
    }
    const std::size_t end = chain.size() - 1;
    for (const TextSpan& span : pattern.matchesIn(whole)) {
        if (span.begin >= texts[0].text.size() || span.end <= starts[end]) continue;
        std::vector<FoundBox> parts;
        for (std::size_t l = 0; l <= end; ++l) {
            const Line& line = *chain[l];
            const LineText& text = texts[l];
            const std::size_t begin = l == 0 ? span.begin : 0;
            const std::size_t until = l == end ? span.end - starts[l] : text.text.size();
            std::string part = text.text.substr(begin, until - begin);
            // A date and the cell below it make no number ("2019-01-04"
            // "13.10.2021").
            if (looksLikeDate(part)) break;
            std::size_t first = 0, last = line.size() - 1;
            if (l == 0)
                first = withGluedWords(line, wordsTouched(line, text, begin, until).first, last)
                            .first;
            if (l == end)
                last = withGluedWords(line, 0, wordsTouched(line, text, begin, until).second)
                           .second;
            parts.push_back(boxOf(line, first, last, std::move(part), plane, picture));
        }
        if (parts.size() == chain.size())
            for (FoundBox& part : parts) boxes.push_back(std::move(part));
    }
}

// Whether `right` is the piece of a row that goes on from `left`: the
// reader reads some rows in pieces where it loses letters between them
// ("li-haas@", "ample.fr"), or in pieces whose boxes overlap by up to a
// letter ("yusuf_meyer" "130@mail.example.de"). Lower than each other's
// middles and nearer than a few letters.
bool goesOnInRow(const LineBounds& left, const LineBounds& right) {
    const int height = std::min(left.bottom - left.top, right.bottom - right.top);
    const int shared = std::min(left.bottom, right.bottom) - std::max(left.top, right.top);
    const int gap = right.left - left.right;
    return 2 * shared > height && gap >= -height && gap <= 3 * height;
}

// Whether `word` may be the start of an address's name that the reader
// read apart from the rest: letters and digits with a mark that names
// have inside ('.', '_', '+', '-'), and no label's colon but as the last
// of them, which may be a letter misread ("noah_w:"). "From:" is none.
bool startOfName(const std::string& word) {
    if (word.size() < 3) return false;
    bool marked = false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        const bool mark = c == '.' || c == '_' || c == '+' || c == '-';
        if (!(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && !(c >= '0' && c <= '9') &&
            !mark && !(c == ':' && i + 1 == word.size()))
            return false;
        marked = marked || (mark && i > 0 && i + 1 < word.size());
    }
    return marked;
}

// The addresses, IBANs and international numbers that a row read in
// pieces splits between `left` and `right`, or that lie in one and have
// words of the other glued to them, each as one box over both pieces and
// what lies between them. Other numbers split so only where the pieces lie
// closer than a space, one table cell read in two: cells side by side
// would make one of a date and an amount.
void matchAlongRow(const Line& left, const Line& right, const TextPattern& pattern,
                   const GrayPlane& plane, const Image& picture, std::vector<FoundBox>& boxes) {
    const LineBounds a = boundsOf(left), b = boundsOf(right);
    const bool oneCell = 2 * (b.left - a.right) < std::min(a.bottom - a.top, b.bottom - b.top);
    Line row = left;
    row.insert(row.end(), right.begin(), right.end());
    const LineText joined = textOf(row);
    // An IBAN too, where its check tells it from cells beside each other.
    const auto& presets = pattern.presets();
    const std::vector<TextSpan> ibans =
        std::find(presets.begin(), presets.end(), TextPreset::Iban) != presets.end()
            ? checkedIbansIn(joined.text)
            : std::vector<TextSpan>{};
    const std::size_t cut = textOf(left).text.size();
    const std::vector<TextSpan> inLeft = pattern.matchesIn(textOf(left).text);
    for (const TextSpan& span : pattern.matchesIn(joined.text)) {
        const std::string_view text(joined.text.data() + span.begin, span.end - span.begin);
        const bool iban = std::any_of(ibans.begin(), ibans.end(), [&](const TextSpan& i) {
            return i.begin < span.end && span.begin < i.end;
        });
        // And a number with its country code that only the rest of the row
        // makes whole ("+41 31 236" "49 65"): no date or amount starts with
        // '+', and one whole in `left` keeps to it.
        const bool international =
            text.front() == '+' && span.begin < cut &&
            std::none_of(inLeft.begin(), inLeft.end(),
                         [&](const TextSpan& l) { return l.begin == span.begin; });
        if (!oneCell && text.find('@') == std::string_view::npos && !iban && !international)
            continue;
        const auto touched = wordsTouched(row, joined, span.begin, span.end);
        auto [first, last] = withGluedWords(
            row, withNameSplitOff(row, joined, span, touched.first), touched.second);
        // An address that starts `right` whose name began at the end of
        // `left`, letters lost between them ("noah_w:" "sh70@example.fr").
        if (first == left.size() && text.find('@') != std::string_view::npos &&
            startOfName(left.back().text))
            first = left.size() - 1;
        if (first >= left.size() || last < left.size()) continue;
        boxes.push_back(boxOf(row, first, last, std::string(text), plane, picture));
    }
}

// The plane `picture` is read at, for Tesseract and its 16-bit coordinates.
GrayPlane planeToRead(const Image& picture) {
    const std::int64_t pixels = std::int64_t(picture.width) * picture.height;
    const bool enlarge =
        pixels <= kEnlargeUpTo && 2 * std::max<int>(picture.width, picture.height) <= kLongestSide;
    return enlarge ? grayPlaneOf(picture, 2, 1)
                   : grayPlaneOf(picture, 1, reductionFor(picture.width, picture.height, kReadAtMost));
}

// Reads the bands of the picture's plane with `readAll` and matches the
// lines read, band by band in order.
template <class ReadAll>
Findings searchWith(const Image& picture, const TextPattern& pattern, std::stop_token stop,
                    ReadAll readAll) {
    Findings search;
    if (picture.width < 1 || picture.height < 1) return search;
    if (stop.stop_requested()) return {{}, kSearchStopped};
    const ReadingLimits limits{stop, Clock::now() + std::chrono::seconds(kTextReadingSeconds)};
    try {
        const GrayPlane plane = planeToRead(picture);
        if (stop.stop_requested()) return {{}, kSearchStopped};
        const GrayPlane contrast = textContrastOf(plane);
        // Suspect lines are read again from the picture's gray at its own
        // size, where the plane is it enlarged.
        const GrayPlane atOwnSize =
            plane.enlargement > 1 ? grayPlaneOf(picture, 1, 1) : GrayPlane{};
        const GrayPlane& source = plane.enlargement > 1 ? atOwnSize : plane;
        std::vector<Line> lines;
        for (BandReading& read : readAll(plane, contrast, source, bandsOf(plane), limits)) {
            if (!read.error.empty() && search.error.empty()) search.error = read.error;
            for (Line& line : read.lines) lines.push_back(std::move(line));
        }
        std::vector<LineBounds> bounds;
        for (const Line& line : lines) bounds.push_back(boundsOf(line));
        for (std::size_t i = 0; i < lines.size() && !stop.stop_requested(); ++i) {
            matchLine(lines[i], pattern, plane, picture, search.boxes);
            if (pattern.everyWord()) continue;
            // An address, number or IBAN wrapped onto the next line.
            for (std::size_t j = 0; j < lines.size(); ++j)
                if (j != i && continues(bounds[i], bounds[j]))
                    matchAcross({&lines[i], &lines[j]}, pattern, plane, picture, search.boxes);
            // Or wrapped inside a narrow cell of a table, over a few lines.
            std::vector<const Line*> chain{&lines[i]};
            for (std::size_t at = i; chain.size() < kLinesInCell;) {
                at = wrappedInCell(lines, bounds, at, plane);
                if (at == lines.size()) break;
                chain.push_back(&lines[at]);
                matchAcross(chain, pattern, plane, picture, search.boxes);
            }
            // An address the reader read in two pieces of its row.
            std::size_t nearest = lines.size();
            for (std::size_t j = 0; j < lines.size(); ++j)
                if (j != i && goesOnInRow(bounds[i], bounds[j]) &&
                    (nearest == lines.size() || bounds[j].left < bounds[nearest].left))
                    nearest = j;
            if (nearest < lines.size())
                matchAlongRow(lines[i], lines[nearest], pattern, plane, picture, search.boxes);
        }
        // The start of an IBAN is found in its line and again across the
        // wrap: one box for both.
        std::vector<FoundBox> distinct;
        for (FoundBox& found : search.boxes) {
            const PixelRect& b = found.box;
            if (std::none_of(distinct.begin(), distinct.end(), [&](const FoundBox& d) {
                    return d.box.left == b.left && d.box.top == b.top && d.box.right == b.right &&
                           d.box.bottom == b.bottom;
                }))
                distinct.push_back(std::move(found));
        }
        search.boxes = std::move(distinct);
        if (stop.stop_requested())
            search.error = kSearchStopped;
        else if (limits.over())
            search.error = "reading the text took over " + std::to_string(kTextReadingSeconds) +
                           " seconds and was stopped (a picture of noise, or packed with more "
                           "text than a screen holds)";
    } catch (const std::bad_alloc&) {
        search.error = "not enough memory to read the text";
    } catch (const std::system_error&) {
        search.error = "no thread could be started to read the text";
    }
    if (!search.error.empty()) search.boxes.clear();
    return search;
}

}  // namespace

struct TextReaders::Loaded {
    // One per thread a search may use; empty until that thread first needs it.
    std::vector<std::unique_ptr<tesseract::TessBaseAPI>> recognisers;
};

TextReaders::TextReaders(int threads) : loaded_(std::make_unique<Loaded>()) {
    loaded_->recognisers.resize(std::size_t(std::max(threads, 1)));
}

TextReaders::~TextReaders() = default;

Findings findText(const Image& picture, const TextPattern& pattern, std::stop_token stop) {
    // Tesseract's own settings made first, so that they outlast a search
    // the process waits for as it exits.
    silenceTesseract();
    return searchInBackground(picture, stop, [pattern](const Image& copy, std::stop_token stop) {
        return searchWith(copy, pattern, stop, [&pattern](const GrayPlane& plane,
                                                          const GrayPlane& contrast,
                                                          const GrayPlane& source,
                                                          const std::vector<Band>& bands,
                                                          const ReadingLimits& limits) {
            std::vector<std::future<BandReading>> readings;
            for (const Band& band : bands)
                readings.push_back(std::async(std::launch::async, readBandAlone, std::cref(plane),
                                              std::cref(contrast), std::cref(source), band,
                                              std::cref(pattern), std::cref(limits)));
            std::vector<BandReading> read;
            for (auto& reading : readings) read.push_back(reading.get());
            return read;
        });
    });
}

Findings findText(const Image& picture, const TextPattern& pattern, TextReaders& readers) {
    auto& recognisers = readers.loaded_->recognisers;
    return searchWith(picture, pattern, {}, [&](const GrayPlane& plane, const GrayPlane& contrast,
                                                const GrayPlane& source,
                                                const std::vector<Band>& bands,
                                                const ReadingLimits& limits) {
        std::vector<BandReading> read(bands.size());
        const std::size_t threads = std::min(recognisers.size(), bands.size());
        // Thread t reads bands t, t + threads, ... with recogniser t.
        auto readShare = [&](std::size_t t) {
            keepOpenMpToThisThread();
            auto& recogniser = recognisers[t];
            if (!recogniser) {
                auto started = std::make_unique<tesseract::TessBaseAPI>();
                if (startRecogniser(*started)) recogniser = std::move(started);
            }
            for (std::size_t b = t; b < bands.size(); b += threads)
                read[b] = recogniser ? readBand(*recogniser, plane, contrast, source, bands[b],
                                                pattern, limits)
                                     : BandReading{{}, kNoLanguageData};
        };
        std::vector<std::future<void>> others;
        for (std::size_t t = 1; t < threads; ++t)
            others.push_back(std::async(std::launch::async, readShare, t));
        readShare(0);
        for (auto& other : others) other.get();
        return read;
    });
}

}  // namespace tessary
