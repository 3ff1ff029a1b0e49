#include "engine/resample/smooth_resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace tessary {

namespace {

// The double nearest one third, for both B and C.
constexpr double kB = 1.0 / 3.0;
constexpr double kC = 1.0 / 3.0;

// Grouped exactly as written: regrouping changes the last bit, and with it
// the odd pixel.
constexpr double kP0 = (6.0 - (kB + kB)) / 6.0;
constexpr double kP2 = ((12.0 * kB - 18.0) + 6.0 * kC) / 6.0;
constexpr double kP3 = ((12.0 - 9.0 * kB) - 6.0 * kC) / 6.0;
constexpr double kQ0 = (8.0 * kB + 24.0 * kC) / 6.0;
constexpr double kQ1 = (-12.0 * kB - 48.0 * kC) / 6.0;
constexpr double kQ2 = (6.0 * kB + 30.0 * kC) / 6.0;
constexpr double kQ3 = (-kB - 6.0 * kC) / 6.0;

constexpr double kSupport = 2.0;

// These vectors never cross a library boundary, so GCC's note that their
// calling convention differs with AVX says nothing here.
#pragma GCC diagnostic ignored "-Wpsabi"

// Four channels of one pixel side by side. Each lane sees the same operations
// in the same order as a scalar loop would, so the bytes don't change.
typedef double Pixel4 __attribute__((vector_size(32)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef std::uint8_t Byte4 __attribute__((vector_size(4)));

[[gnu::always_inline]] inline Pixel4 loadPixel(const std::uint8_t* p, bool whitenTransparent) {
    Byte4 bytes;
    __builtin_memcpy(&bytes, p, 4);
    // A fully transparent pixel counts as transparent white.
    if (whitenTransparent && bytes[3] == 0) return Pixel4{255.0, 255.0, 255.0, 0.0};
    return __builtin_convertvector(bytes, Pixel4);
}

[[gnu::always_inline]] inline void storePixel(std::uint8_t* p, Pixel4 acc) {
    // acc + 0.5 truncated toward zero, then clamped: a plain round-half-up
    // for the positive values, and every small negative overshoot becomes 0.
    Int4 t = __builtin_convertvector(acc + 0.5, Int4);
    t = t < 0 ? 0 : t;
    t = t > 255 ? 255 : t;
    Byte4 bytes = __builtin_convertvector(t, Byte4);
    __builtin_memcpy(p, &bytes, 4);
}

void horizontalPass(int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output,
                    int outW, bool whitenTransparent) {
    const WeightTable table = buildWeightTable(outW, inW);
    const int taps = table.maxTaps;
    // One row as doubles, with `taps` zero pixels after it so that every span
    // can run over maxTaps taps; those taps have weight 0.0 and add nothing.
    std::vector<Pixel4> line(std::size_t(inW) + std::size_t(taps), Pixel4{});
    for (int y = 0; y < rowCount; ++y) {
        const std::uint8_t* in = input + std::size_t(y) * inW * 4;
        for (int x = 0; x < inW; ++x)
            line[std::size_t(x)] = loadPixel(in + x * 4, whitenTransparent);
        std::uint8_t* out = output + std::size_t(y) * outW * 4;
        for (int i = 0; i < outW; ++i) {
            const Pixel4* src = line.data() + table.spans[std::size_t(i)].first;
            const double* w = table.weightsOf(i);
            Pixel4 acc{};
            for (int t = 0; t < taps; ++t) acc = src[t] * w[t] + acc;
            storePixel(out + i * 4, acc);
        }
    }
}

void verticalPass(const std::uint8_t* input, int columnCount, int inH, std::uint8_t* output,
                  int outH, bool whitenTransparent) {
    const WeightTable table = buildWeightTable(outH, inH);
    const std::size_t pitch = std::size_t(columnCount) * 4;
    std::vector<Pixel4> acc(static_cast<std::size_t>(columnCount));
    for (int i = 0; i < outH; ++i) {
        const WeightSpan span = table.spans[std::size_t(i)];
        const double* w = table.weightsOf(i);
        std::fill(acc.begin(), acc.end(), Pixel4{});
        for (int k = span.first; k <= span.last; ++k) {
            const std::uint8_t* in = input + std::size_t(k) * pitch;
            const double weight = w[k - span.first];
            for (int x = 0; x < columnCount; ++x)
                acc[std::size_t(x)] = loadPixel(in + x * 4, whitenTransparent) * weight +
                                      acc[std::size_t(x)];
        }
        std::uint8_t* out = output + std::size_t(i) * pitch;
        for (int x = 0; x < columnCount; ++x) storePixel(out + x * 4, acc[std::size_t(x)]);
    }
}

}  // namespace

double cubicKernel(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) return (kP3 * a + kP2) * (a * a) + kP0;
    if (a < 2.0) return ((kQ3 * a + kQ2) * a + kQ1) * a + kQ0;
    return 0.0;
}

WeightTable buildWeightTable(int outSize, int inSize) {
    const double scale = double(outSize) / double(inSize);
    // Shrinking widens the kernel to cover 1/scale source pixels per output
    // pixel and lowers it by the same factor.
    const double width = scale < 1.0 ? kSupport / scale : kSupport;
    const double factor = scale < 1.0 ? scale : 1.0;
    const double offset = (0.5 / scale) - 0.5;

    WeightTable table;
    table.maxTaps = 2 * int(std::ceil(width)) + 1;
    table.spans.resize(std::size_t(outSize));
    table.weights.assign(std::size_t(outSize) * std::size_t(table.maxTaps), 0.0);

    for (int i = 0; i < outSize; ++i) {
        // Not ((i + 0.5) / scale) - 0.5: that rounds differently.
        const double center = (double(i) / scale) + offset;
        int first = std::max(int(std::floor(center - width)), 0);
        const int last = std::min(int(std::ceil(center + width)), inSize - 1);
        if (last - first + 1 > table.maxTaps) ++first;

        double* w = table.weights.data() + std::size_t(i) * table.maxTaps;
        double sum = 0.0;
        for (int k = first; k <= last; ++k) {
            const double x = (center - double(k)) * factor;
            w[k - first] = cubicKernel(x) * factor;
            sum = sum + w[k - first];
        }
        // Near an edge the missing taps are left out, not mirrored; the rest
        // is scaled back up to a unit sum.
        if (sum > 0.0 && sum != 1.0)
            for (int k = 0; k <= last - first; ++k) w[k] = w[k] / sum;
        table.spans[std::size_t(i)] = WeightSpan{first, last};
    }
    return table;
}

void filterRows(int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output, int outW) {
    horizontalPass(rowCount, input, inW, output, outW, false);
}

void filterColumns(const std::uint8_t* input, int columnCount, int inH, std::uint8_t* output,
                   int outH) {
    verticalPass(input, columnCount, inH, output, outH, false);
}

bool smoothResample(const std::uint8_t* source, int srcW, int srcH, std::uint8_t* destination,
                    int dstW, int dstH) {
    // The intermediate is rounded to bytes, so the pass order changes the
    // result; running the shrinking axis first keeps it the smaller of the two.
    const bool verticalFirst = std::int64_t(srcH) * dstW > std::int64_t(srcW) * dstH;
    try {
        if (verticalFirst) {
            auto between = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(srcW) *
                                                                          std::size_t(dstH) * 4);
            verticalPass(source, srcW, srcH, between.get(), dstH, true);
            horizontalPass(dstH, between.get(), srcW, destination, dstW, false);
        } else {
            auto between = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(dstW) *
                                                                          std::size_t(srcH) * 4);
            horizontalPass(srcH, source, srcW, between.get(), dstW, true);
            verticalPass(between.get(), dstW, srcH, destination, dstH, false);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tessary
