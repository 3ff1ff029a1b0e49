#include "tools/detect/text_contrast.h"

#include <algorithm>
#include <cstdint>

namespace tessary {

namespace {

// Tones are taken per block of kBlock x kBlock pixels; the darkest strokes
// of a place from the blocks within kReach of its own: some two lines of
// screen text read enlarged twice.
constexpr int kBlock = 8;
constexpr int kReach = 4;
// Places whose tones lie closer than this are flat: nothing to read.
constexpr int kFlat = 48;

struct BlockTones {
    int width = 0, height = 0;  // in blocks
    std::vector<std::uint8_t> darkest, lightest;
    std::vector<std::uint32_t> sum, count;
};

BlockTones blockTonesOf(const GrayPlane& plane) {
    BlockTones tones;
    tones.width = (plane.width + kBlock - 1) / kBlock;
    tones.height = (plane.height + kBlock - 1) / kBlock;
    const std::size_t blocks = std::size_t(tones.width) * tones.height;
    tones.darkest.assign(blocks, 255);
    tones.lightest.assign(blocks, 0);
    tones.sum.assign(blocks, 0);
    tones.count.assign(blocks, 0);
    for (int y = 0; y < plane.height; ++y) {
        const std::uint8_t* row = plane.row(y);
        const std::size_t first = std::size_t(y / kBlock) * tones.width;
        for (int x = 0; x < plane.width; ++x) {
            const std::size_t b = first + x / kBlock;
            tones.darkest[b] = std::min(tones.darkest[b], row[x]);
            tones.lightest[b] = std::max(tones.lightest[b], row[x]);
            tones.sum[b] += row[x];
            ++tones.count[b];
        }
    }
    return tones;
}

// The tones of the blocks within `reachX` across and `reachY` down of each.
BlockTones gathered(const BlockTones& tones, int reachX, int reachY) {
    BlockTones out = tones;
    const int w = tones.width, h = tones.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t low = 255, high = 0;
            std::uint32_t sum = 0, count = 0;
            for (int j = std::max(0, y - reachY); j <= std::min(h - 1, y + reachY); ++j)
                for (int i = std::max(0, x - reachX); i <= std::min(w - 1, x + reachX); ++i) {
                    const std::size_t n = std::size_t(j) * w + i;
                    low = std::min(low, tones.darkest[n]);
                    high = std::max(high, tones.lightest[n]);
                    sum += tones.sum[n];
                    count += tones.count[n];
                }
            const std::size_t b = std::size_t(y) * w + x;
            out.darkest[b] = low;
            out.lightest[b] = high;
            out.sum[b] = sum;
            out.count[b] = count;
        }
    return out;
}

}  // namespace

GrayPlane textContrastOf(const GrayPlane& plane) {
    // Turned over where the ground is the darker: the ground covers more of
    // the few pixels around a stroke than the stroke, so their mean lies
    // nearer the ground's tone. Farther out it may be another ground: the
    // page around a chat bubble.
    const BlockTones around = gathered(blockTonesOf(plane), 1, 1);
    GrayPlane contrast = plane;
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = contrast.row(y);
        const std::size_t first = std::size_t(y / kBlock) * around.width;
        for (int x = 0; x < plane.width; ++x) {
            const std::size_t b = first + x / kBlock;
            const int low = around.darkest[b], high = around.lightest[b];
            const int mean = int(around.sum[b] / around.count[b]);
            if (high - low < kFlat)
                row[x] = 255;
            else if (mean - low < high - mean)
                row[x] = std::uint8_t(255 - row[x]);
        }
    }
    // Then stretched between the darkest strokes of the place and the ground
    // right around each pixel, so that a bubble's tone turns as white as the
    // page's.
    const BlockTones tones = blockTonesOf(contrast);
    const BlockTones ground = gathered(tones, 1, 1);
    const BlockTones strokes = gathered(gathered(tones, kReach, 0), 0, kReach);
    for (int y = 0; y < plane.height; ++y) {
        std::uint8_t* row = contrast.row(y);
        const std::size_t first = std::size_t(y / kBlock) * tones.width;
        for (int x = 0; x < plane.width; ++x) {
            const std::size_t b = first + x / kBlock;
            const int low = strokes.darkest[b], high = ground.lightest[b];
            if (high - low < kFlat) {
                row[x] = 255;
                continue;
            }
            row[x] = std::uint8_t(std::clamp((row[x] - low) * 255 / (high - low), 0, 255));
        }
    }
    return contrast;
}

std::vector<PixelRect> unreadParts(const GrayPlane& contrast, int top, int bottom,
                                   const std::vector<PixelRect>& read) {
    const int columns = (contrast.width + kBlock - 1) / kBlock;
    const int firstRow = top / kBlock, rows = (bottom + kBlock - 1) / kBlock - firstRow;
    // A block is drawn like text where its tones change both along a row and
    // down a column: letters do, the rules of a table or a window's edges
    // don't.
    std::vector<char> unread(std::size_t(columns) * rows, 0);
    for (int r = 0; r < rows; ++r) {
        const int y0 = (firstRow + r) * kBlock, y1 = std::min(y0 + kBlock, contrast.height);
        for (int c = 0; c < columns; ++c) {
            const int x0 = c * kBlock, x1 = std::min(x0 + kBlock, contrast.width);
            int alongRow = 0, downColumn = 0;
            for (int y = y0; y < y1; ++y) {
                const auto [low, high] = std::minmax_element(contrast.row(y) + x0, contrast.row(y) + x1);
                alongRow = std::max(alongRow, int(*high) - int(*low));
            }
            for (int x = x0; x < x1; ++x) {
                int low = 255, high = 0;
                for (int y = y0; y < y1; ++y) {
                    low = std::min<int>(low, contrast.row(y)[x]);
                    high = std::max<int>(high, contrast.row(y)[x]);
                }
                downColumn = std::max(downColumn, high - low);
            }
            unread[std::size_t(r) * columns + c] = alongRow >= 128 && downColumn >= 128;
        }
    }
    for (const PixelRect& box : read) {
        // Read words and what's left of their letters around them.
        const int margin = (box.bottom - box.top) / 2;
        const int c0 = std::max(0, (box.left - margin) / kBlock);
        const int c1 = std::min(columns, (box.right + margin) / kBlock + 1);
        const int r0 = std::max(0, (box.top - margin) / kBlock - firstRow);
        const int r1 = std::min(rows, (box.bottom + margin) / kBlock + 1 - firstRow);
        for (int r = r0; r < r1; ++r)
            std::fill(unread.begin() + std::ptrdiff_t(r) * columns + c0,
                      unread.begin() + std::ptrdiff_t(r) * columns + std::max(c0, c1), 0);
    }
    // Runs of rows holding unread blocks, each as wide as its blocks reach,
    // grown by a few blocks to take in whole letters and some ground.
    constexpr int kGrow = 3;
    std::vector<PixelRect> parts;
    for (int r = 0; r < rows;) {
        int left = columns, right = -1, end = r;
        while (end < rows) {
            const char* row = unread.data() + std::size_t(end) * columns;
            const char* first = std::find(row, row + columns, 1);
            if (first == row + columns) break;
            const char* last = std::find(std::make_reverse_iterator(row + columns),
                                         std::make_reverse_iterator(row), 1).base() - 1;
            left = std::min(left, int(first - row));
            right = std::max(right, int(last - row));
            ++end;
        }
        if (end == r) {
            ++r;
            continue;
        }
        // A single row of blocks is too low for a line of text.
        if (end - r >= 2) {
            PixelRect part;
            part.left = std::max(0, (left - kGrow) * kBlock);
            part.right = std::min(contrast.width, (right + 1 + kGrow) * kBlock);
            part.top = std::max(top, (firstRow + r - kGrow) * kBlock);
            part.bottom = std::min(bottom, (firstRow + end + kGrow) * kBlock);
            parts.push_back(part);
        }
        r = end;
    }
    return parts;
}

}  // namespace tessary
