#include "app/view/reduced_view.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "engine/resample/instruction_set.h"

namespace tessary {

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t kWhitePixel = 0xFFFFFFFFu;

// The average of a device pixel from its `total` weight and a channel's
// weighted `sum`, rounded to nearest. Dividing is multiplying by the rounded-up
// reciprocal `inverse`: the weights along each direction add up to at most
// the denominator, so a total is at most 256 and a sum below 2^17, where
// (n * ceil(2^32 / d)) >> 32 is exactly n / d.
std::uint32_t averageOf(std::uint32_t sum, std::uint32_t total, std::uint64_t inverse) {
    return std::uint32_t(((sum + total / 2) * inverse) >> 32);
}

constexpr std::uint64_t inverseOf(std::uint32_t total) {
    return ((std::uint64_t(1) << 32) + total - 1) / total;
}

// Device pixels of a 1/D view whose D x D canvas pixels all lie on the
// canvas, from the column sums of their row: the same average as any other
// pixel's, with the total and its reciprocal known to the compiler, which
// then unrolls the taps.
template <int D>
void averageWholeBlocks(const std::uint16_t* sums, std::uint32_t* target, std::size_t count) {
    constexpr std::uint32_t total = D * D;
    constexpr std::uint64_t inverse = inverseOf(total);
    for (std::size_t i = 0; i < count; ++i, sums += 3 * D) {
        std::uint32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < D; ++t) {
            blue += sums[3 * t];
            green += sums[3 * t + 1];
            red += sums[3 * t + 2];
        }
        target[i] = kOpaque | averageOf(red, total, inverse) << 16 |
                    averageOf(green, total, inverse) << 8 | averageOf(blue, total, inverse);
    }
}

template <std::size_t Count, bool First>
void sumRows(std::uint16_t* __restrict sums, const std::uint8_t* const* rows, std::size_t bytes) {
    const std::uint8_t* __restrict a = rows[0];
    const std::uint8_t* __restrict b = rows[Count > 1 ? 1 : 0];
    const std::uint8_t* __restrict c = rows[Count > 2 ? 2 : 0];
    const std::uint8_t* __restrict d = rows[Count > 3 ? 3 : 0];
    for (std::size_t i = 0; i < bytes; ++i) {
        unsigned sum = First ? 0u : sums[i];
        sum += a[i];
        if constexpr (Count > 1) sum += b[i];
        if constexpr (Count > 2) sum += c[i];
        if constexpr (Count > 3) sum += d[i];
        sums[i] = std::uint16_t(sum);
    }
}

// Adds `count` rows (1 to 4) byte by byte to the sums, or writes their sums
// there when `first`.
void sumUnitRows(std::uint16_t* sums, const std::uint8_t* const* rows, std::size_t count,
                 bool first, std::size_t bytes) {
    using Sum = void (*)(std::uint16_t*, const std::uint8_t* const*, std::size_t);
    static constexpr Sum kSums[2][4] = {
        {sumRows<1, false>, sumRows<2, false>, sumRows<3, false>, sumRows<4, false>},
        {sumRows<1, true>, sumRows<2, true>, sumRows<3, true>, sumRows<4, true>}};
    kSums[first][count - 1](sums, rows, bytes);
}

template <std::size_t Count, bool First>
inline void sumWeighted(float* __restrict sums, const std::uint8_t* const* rows,
                        const float* weights, std::size_t bytes) {
    const std::uint8_t* row[Count];
    float weight[Count];
    for (std::size_t k = 0; k < Count; ++k) {
        row[k] = rows[k];
        weight[k] = weights[k];
    }
    // The rows are only read, and the sums are apart from them.
#pragma GCC ivdep
    for (std::size_t i = 0; i < bytes; ++i) {
        float sum = First ? 0.0f : sums[i];
        for (std::size_t k = 0; k < Count; ++k) sum += weight[k] * float(row[k][i]);
        sums[i] = sum;
    }
}

using WeightedSum = void (*)(float*, const std::uint8_t* const*, const float*, std::size_t);
constexpr std::size_t kRowsAtOnce = 8;
using WeightedSums = std::array<std::array<WeightedSum, kRowsAtOnce>, 2>;

template <std::size_t... Counts>
constexpr WeightedSums baselineSums(std::index_sequence<Counts...>) {
    return {{{sumWeighted<Counts + 1, false>...}, {sumWeighted<Counts + 1, true>...}}};
}

#if defined(__x86_64__)
// The same compiled for AVX2, twice the floats a step; the sums are the same.
template <std::size_t Count, bool First>
[[TESSARY_TARGET_AVX2, gnu::flatten]] void sumWeightedAvx2(float* sums,
                                                           const std::uint8_t* const* rows,
                                                           const float* weights,
                                                           std::size_t bytes) {
    sumWeighted<Count, First>(sums, rows, weights, bytes);
}

template <std::size_t... Counts>
constexpr WeightedSums avx2Sums(std::index_sequence<Counts...>) {
    return {{{sumWeightedAvx2<Counts + 1, false>...}, {sumWeightedAvx2<Counts + 1, true>...}}};
}
#endif

// Adds `count` rows (1 to kRowsAtOnce), each times its weight, byte by byte
// to the sums, or writes their sums there when `first`.
void sumWeightedRows(float* sums, const std::uint8_t* const* rows, const float* weights,
                     std::size_t count, bool first, std::size_t bytes) {
    static constexpr WeightedSums kBaseline = baselineSums(std::make_index_sequence<kRowsAtOnce>());
    const WeightedSums* table = &kBaseline;
#if defined(__x86_64__)
    static constexpr WeightedSums kAvx2 = avx2Sums(std::make_index_sequence<kRowsAtOnce>());
    if (activeInstructionSet() != InstructionSet::Baseline) table = &kAvx2;
#endif
    (*table)[first][count - 1](sums, rows, weights, bytes);
}

}  // namespace

// Measured in units of 1/numerator of a canvas pixel, the device pixel spans
// [device * denominator, (device + 1) * denominator) and canvas pixel i spans
// [i * numerator, (i + 1) * numerator); each tap weighs their overlap.
void ReducedColumns::tapsUnder(int device, Zoom zoom, int length, std::vector<Tap>& taps) {
    const long long begin = (long long)device * zoom.denominator;
    const long long end = begin + zoom.denominator;
    const int first = std::max(pictureCoordinate(device, zoom), 0);
    for (int i = first; i < length && (long long)i * zoom.numerator < end; ++i) {
        const long long from = std::max(begin, (long long)i * zoom.numerator);
        const long long to = std::min(end, (long long)(i + 1) * zoom.numerator);
        if (to > from) taps.push_back({i, int(to - from)});
    }
}

std::uint32_t ReducedColumns::rowTapsUnder(int y, int height, std::vector<Tap>& taps) const {
    taps.clear();
    tapsUnder(y, zoom_, height, taps);
    std::uint32_t weight = 0;
    for (const Tap& row : taps) weight += std::uint32_t(row.weight);
    return weight;
}

ReducedColumns::ReducedColumns(int canvasWidth, Zoom zoom, int left, int right)
    : zoom_(zoom), width_(std::size_t(std::max(right - left, 0))), start_(width_ + 1),
      weight_(width_) {
    for (std::size_t i = 0; i < width_; ++i) {
        start_[i] = taps_.size();
        tapsUnder(left + int(i), zoom, canvasWidth, taps_);
        std::uint32_t total = 0;
        for (std::size_t t = start_[i]; t < taps_.size(); ++t)
            total += std::uint32_t(taps_[t].weight);
        weight_[i] = total;
    }
    start_[width_] = taps_.size();
    if (!taps_.empty()) {
        firstColumn_ = taps_.front().index;
        spanBytes_ = std::size_t(taps_.back().index + 1 - firstColumn_) * 3;
    }
    for (Tap& tap : taps_) tap.index = (tap.index - firstColumn_) * 3;

    if (zoom.denominator > kSmallDenominator) return;
    const std::uint32_t largestTotal = std::uint32_t(zoom.denominator * zoom.denominator);
    reciprocal_.resize(largestTotal + 1);
    for (std::uint32_t d = 1; d <= largestTotal; ++d) reciprocal_[d] = inverseOf(d);

    if (zoom.numerator == 1) {
        switch (zoom.denominator) {
        case 2: wholeBlocks_ = averageWholeBlocks<2>; break;
        case 3: wholeBlocks_ = averageWholeBlocks<3>; break;
        case 4: wholeBlocks_ = averageWholeBlocks<4>; break;
        case 6: wholeBlocks_ = averageWholeBlocks<6>; break;
        case 8: wholeBlocks_ = averageWholeBlocks<8>; break;
        case 16: wholeBlocks_ = averageWholeBlocks<16>; break;
        default: break;
        }
    }
    // At 1/D the device pixels whose D columns all lie on the canvas are
    // one run: only the first and the last can be cut by the canvas's edges.
    if (wholeBlocks_) {
        const auto full = std::uint32_t(zoom.denominator);
        wholeFrom_ = std::size_t(std::find(weight_.begin(), weight_.end(), full) - weight_.begin());
        wholeTo_ = wholeFrom_;
        while (wholeTo_ < width_ && weight_[wholeTo_] == full) ++wholeTo_;
    }
}

// The weights of a pixel are the products of its column's and its row's, so
// each device row first sums its canvas rows byte by byte, then each device
// pixel sums its columns of that.
void ReducedColumns::render(const Image& pixels, int top, int bottom, std::uint32_t* target,
                            std::ptrdiff_t stride) const {
    if (zoom_.denominator > kSmallDenominator) return renderWide(pixels, top, bottom, target, stride);
    // A row sum is at most the denominator times 255, which 16 bits hold;
    // narrow sums let the byte loops below take twice the bytes per step.
    // Each row's sums are written before they are read.
    const auto rowSums = std::make_unique_for_overwrite<std::uint16_t[]>(spanBytes_);
    std::uint16_t* sums = rowSums.get();
    std::vector<Tap> rowTaps;
    for (int y = top; y < bottom; ++y, target += stride) {
        const std::uint32_t rowWeight = rowTapsUnder(y, pixels.height, rowTaps);
        auto source = [&](std::size_t r) {
            return pixels.row(rowTaps[r].index) + std::ptrdiff_t(firstColumn_) * 3;
        };
        // Rows of weight 1 (every row at 1/D) are summed up to four at a
        // time, so the sums are written once per four rows; the first rows
        // write them without adding, so they need no clearing.
        std::size_t r = 0;
        if (zoom_.numerator == 1) {
            while (r < rowTaps.size()) {
                const std::size_t count = std::min<std::size_t>(rowTaps.size() - r, 4);
                const std::uint8_t* rows[4];
                for (std::size_t k = 0; k < count; ++k) rows[k] = source(r + k);
                sumUnitRows(sums, rows, count, r == 0, spanBytes_);
                r += count;
            }
        }
        for (; r < rowTaps.size(); ++r) {
            const std::uint8_t* a = source(r);
            const auto weight = std::uint16_t(rowTaps[r].weight);
            if (r == 0)
                for (std::size_t i = 0; i < spanBytes_; ++i) sums[i] = std::uint16_t(weight * a[i]);
            else
                for (std::size_t i = 0; i < spanBytes_; ++i)
                    sums[i] = std::uint16_t(sums[i] + weight * a[i]);
        }
        const auto averagePixels = [&](std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                const std::uint32_t total = weight_[i] * rowWeight;
                if (total == 0) {
                    target[i] = kWhitePixel;
                    continue;
                }
                std::uint32_t blue = 0, green = 0, red = 0;
                if (zoom_.numerator == 1) {
                    // Whole canvas pixels only, side by side, each of weight 1.
                    const std::uint16_t* at = sums + taps_[start_[i]].index;
                    for (std::size_t t = start_[i]; t < start_[i + 1]; ++t, at += 3) {
                        blue += at[0];
                        green += at[1];
                        red += at[2];
                    }
                } else {
                    for (std::size_t t = start_[i]; t < start_[i + 1]; ++t) {
                        const std::uint16_t* at = sums + taps_[t].index;
                        const std::uint32_t weight = std::uint32_t(taps_[t].weight);
                        blue += weight * at[0];
                        green += weight * at[1];
                        red += weight * at[2];
                    }
                }
                const std::uint64_t inverse = reciprocal_[total];
                target[i] = kOpaque | averageOf(red, total, inverse) << 16 |
                            averageOf(green, total, inverse) << 8 | averageOf(blue, total, inverse);
            }
        };
        if (wholeBlocks_ && rowWeight == std::uint32_t(zoom_.denominator) &&
            wholeFrom_ < wholeTo_) {
            averagePixels(0, wholeFrom_);
            wholeBlocks_(sums + taps_[start_[wholeFrom_]].index, target + wholeFrom_,
                         wholeTo_ - wholeFrom_);
            averagePixels(wholeTo_, width_);
        } else {
            averagePixels(0, width_);
        }
    }
}

// The same averages where the weights are too large for the narrow sums,
// in floating point, where every value is a whole number held exactly: a
// row sum is at most the denominator (below 2^15) times 255, below 2^24,
// which a float holds; a pixel's sum at most the square of it times 255,
// below 2^38, which a double holds. Such a sum plus half the total is
// exact, and so is the integer part of its quotient: a quotient short of a
// whole number by at least 1 / total (2^-30) can't round up to it where
// doubles near 256 lie 2^-44 apart.
void ReducedColumns::renderWide(const Image& pixels, int top, int bottom, std::uint32_t* target,
                                std::ptrdiff_t stride) const {
    std::vector<float> sums(spanBytes_);
    std::vector<Tap> rowTaps;
    for (int y = top; y < bottom; ++y, target += stride) {
        const std::uint32_t rowWeight = rowTapsUnder(y, pixels.height, rowTaps);
        // Several rows at a time, so the sums are written once for them all.
        for (std::size_t r = 0; r < rowTaps.size(); r += kRowsAtOnce) {
            const std::size_t count = std::min(rowTaps.size() - r, kRowsAtOnce);
            const std::uint8_t* rows[kRowsAtOnce];
            float weights[kRowsAtOnce];
            for (std::size_t k = 0; k < count; ++k) {
                rows[k] = pixels.row(rowTaps[r + k].index) + std::ptrdiff_t(firstColumn_) * 3;
                weights[k] = float(rowTaps[r + k].weight);
            }
            sumWeightedRows(sums.data(), rows, weights, count, r == 0, spanBytes_);
        }
        for (std::size_t i = 0; i < width_; ++i) {
            const std::uint64_t total = std::uint64_t(weight_[i]) * rowWeight;
            if (total == 0) {
                target[i] = kWhitePixel;
                continue;
            }
            double blue = double(total / 2), green = blue, red = blue;
            for (std::size_t t = start_[i]; t < start_[i + 1]; ++t) {
                const float* at = sums.data() + taps_[t].index;
                const double weight = taps_[t].weight;
                blue += weight * at[0];
                green += weight * at[1];
                red += weight * at[2];
            }
            const double divisor = double(total);
            target[i] = kOpaque | std::uint32_t(red / divisor) << 16 |
                        std::uint32_t(green / divisor) << 8 | std::uint32_t(blue / divisor);
        }
    }
}

}  // namespace tessary
