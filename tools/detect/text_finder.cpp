#include "tools/detect/text_finder.h"

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>
#include <new>

#include "tools/detect/gray_plane.h"

namespace tessary {

namespace {

// Screen text is 12 to 24 pixels tall, and the recogniser reads best at two
// or three times that: pictures up to this size are read enlarged twice.
constexpr std::int64_t kEnlargeUpTo = 2400 * 1600;
// Beyond this the reading takes too long for someone waiting at the window;
// larger pictures are read reduced, where only larger text survives.
constexpr std::int64_t kReadAtMost = 5000 * 4000;

struct Word {
    std::string text;
    int left, top, right, bottom;  // plane pixels, right and bottom exclusive
};

using Line = std::vector<Word>;

std::vector<Line> readLines(tesseract::TessBaseAPI& api) {
    std::vector<Line> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it) return lines;
    do {
        std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
        int left, top, right, bottom;
        if (!text || !text[0] || !it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
            continue;
        if (lines.empty() || it->IsAtBeginningOf(tesseract::RIL_TEXTLINE)) lines.emplace_back();
        lines.back().push_back({text.get(), left, top, right, bottom});
    } while (it->Next(tesseract::RIL_WORD));
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return l.empty(); }),
                lines.end());
    return lines;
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
    const double margin = (bottom - top) * scale / 4;
    return {pictureBoxOf(plane, left, top, right, bottom, margin, margin, picture), std::move(text)};
}

// The matches of `pattern` in one line: a line's words joined by single
// spaces are matched, and each match becomes the box of the words it touches.
void matchLine(const Line& line, const TextPattern& pattern, const GrayPlane& plane,
               const Image& picture, std::vector<FoundBox>& boxes) {
    if (pattern.everyWord()) {
        for (std::size_t i = 0; i < line.size(); ++i)
            boxes.push_back(boxOf(line, i, i, line[i].text, plane, picture));
        return;
    }
    std::string text;
    std::vector<std::size_t> starts;
    for (const Word& word : line) {
        if (!text.empty()) text += ' ';
        starts.push_back(text.size());
        text += word.text;
    }
    for (const TextSpan& span : pattern.matchesIn(text)) {
        std::size_t first = 0;
        while (first + 1 < line.size() && starts[first] + line[first].text.size() <= span.begin)
            ++first;
        std::size_t last = first;
        while (last + 1 < line.size() && starts[last + 1] < span.end) ++last;
        boxes.push_back(
            boxOf(line, first, last, text.substr(span.begin, span.end - span.begin), plane, picture));
    }
}

}  // namespace

TextSearch findText(const Image& picture, const TextPattern& pattern) {
    TextSearch search;
    if (picture.width < 1 || picture.height < 1) return search;
    tesseract::TessBaseAPI api;
    // The recogniser would otherwise talk on stderr about every step.
    std::vector<std::string> names{"debug_file"}, values{"/dev/null"};
    if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY, nullptr, 0, &names, &values, false) != 0) {
        search.error =
            "no English language data for reading text (install the package tesseract-ocr-eng)";
        return search;
    }
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    try {
        const std::int64_t pixels = std::int64_t(picture.width) * picture.height;
        const GrayPlane plane =
            pixels <= kEnlargeUpTo ? grayPlaneOf(picture, 2, 1)
                                   : grayPlaneOf(picture, 1, reductionFor(picture.width, picture.height,
                                                                          kReadAtMost));
        api.SetImage(plane.pixels.data(), plane.width, plane.height, 1, plane.width);
        api.SetSourceResolution(300);
        if (api.Recognize(nullptr) != 0) {
            search.error = "the text could not be read";
            return search;
        }
        for (const Line& line : readLines(api)) matchLine(line, pattern, plane, picture, search.boxes);
    } catch (const std::bad_alloc&) {
        search.boxes.clear();
        search.error = "not enough memory to read the text";
    }
    api.End();
    return search;
}

}  // namespace tessary
