#include "engine/resample/area_average.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

#include "engine/resample/instruction_set.h"

namespace tessary {

namespace {

static_assert(std::endian::native == std::endian::little, "channel fields are laid out low first");

// How the source pixels of one axis share out among the destination pixels.
// Lengths are measured in units that make both pixel widths whole numbers:
// a source pixel is dst / g units long and a destination pixel src / g, with
// g = gcd(src, dst). A destination pixel's weights are the lengths of its
// overlaps with the source pixels, and they add up to its own length.
struct AxisShares {
    std::uint32_t total = 0;                // the length of a destination pixel
    std::vector<int> first;                 // first source index of each destination pixel
    std::vector<int> count;                 // how many source pixels it overlaps
    std::vector<std::uint32_t> weights;     // `count` overlaps each, one pixel after another
    std::vector<std::size_t> weightsStart;  // where each pixel's overlaps begin
};

AxisShares shareAxis(int src, int dst) {
    const std::int64_t g = std::gcd(src, dst);
    const std::int64_t srcLength = dst / g;
    const std::int64_t dstLength = src / g;
    AxisShares shares;
    shares.total = std::uint32_t(dstLength);
    shares.first.resize(std::size_t(dst));
    shares.count.resize(std::size_t(dst));
    shares.weightsStart.resize(std::size_t(dst));
    for (int d = 0; d < dst; ++d) {
        const std::int64_t begin = d * dstLength;
        const std::int64_t end = begin + dstLength;
        const int first = int(begin / srcLength);
        const int last = int((end - 1) / srcLength);
        shares.first[std::size_t(d)] = first;
        shares.count[std::size_t(d)] = last - first + 1;
        shares.weightsStart[std::size_t(d)] = shares.weights.size();
        for (int s = first; s <= last; ++s) {
            const std::int64_t overlap =
                std::min(end, (s + 1) * srcLength) - std::max(begin, s * srcLength);
            shares.weights.push_back(std::uint32_t(overlap));
        }
    }
    return shares;
}

// A pixel's mean, its sum divided by the area it covers, rounded to nearest
// with halves up: floor((2 * sum + area) / (2 * area)). Small areas look the
// answer up, as a division per byte would cost more than the sums; large
// ones divide through one double multiplication, whose estimate is off by at
// most one either way before the checks put it right.
class MeanOf {
public:
    static constexpr std::uint64_t kLargestLookedUp = 65535;

    explicit MeanOf(std::uint64_t area)
        : area_(area), twiceArea_(2 * area), inverse_(1.0 / double(2 * area)) {
        if (255 * area > kLargestLookedUp) return;
        means_.resize(std::size_t(255 * area + 1));
        for (std::uint64_t sum = 0; sum < means_.size(); ++sum)
            means_[std::size_t(sum)] = std::uint8_t(divided(2 * sum + area));
    }

    std::uint8_t operator()(std::uint64_t sum) const {
        if (!means_.empty()) return means_[std::size_t(sum)];
        return std::uint8_t(divided(2 * sum + area_));
    }

private:
    std::uint64_t divided(std::uint64_t n) const {
        std::uint64_t q = std::uint64_t(double(n) * inverse_);
        if (q * twiceArea_ > n) --q;
        if ((q + 1) * twiceArea_ <= n) ++q;
        return q;
    }

    std::uint64_t area_;
    std::uint64_t twiceArea_;
    double inverse_;
    std::vector<std::uint8_t> means_;
};

// Adds each byte of two rows, times the row's weight, to its column sum;
// two rows per visit halve the traffic to the sums. Sum is 16 bits wide when
// the largest column sum fits, so that twice as many go at once.
template <class Sum>
[[gnu::always_inline]] inline void addRowsWith(Sum* sums, int count, const std::uint8_t* a,
                                               std::uint32_t weightA, const std::uint8_t* b,
                                               std::uint32_t weightB) {
    constexpr int kLanes = 32;
    typedef std::uint8_t Bytes __attribute__((vector_size(kLanes)));
    typedef Sum Sums __attribute__((vector_size(kLanes * sizeof(Sum))));
    int j = 0;
    for (; j + kLanes <= count; j += kLanes) {
        Bytes fromA, fromB;
        Sums partial;
        std::memcpy(&fromA, a + j, sizeof fromA);
        std::memcpy(&fromB, b + j, sizeof fromB);
        std::memcpy(&partial, sums + j, sizeof partial);
        partial += __builtin_convertvector(fromA, Sums) * Sum(weightA) +
                   __builtin_convertvector(fromB, Sums) * Sum(weightB);
        std::memcpy(sums + j, &partial, sizeof partial);
    }
    for (; j < count; ++j) sums[j] = Sum(sums[j] + weightA * a[j] + weightB * b[j]);
}

// The same loop built for each instruction set.
#if defined(__x86_64__)
template <class Sum>
[[TESSARY_TARGET_AVX512]] void addRowsAvx512(Sum* sums, int count, const std::uint8_t* a,
                                             std::uint32_t weightA, const std::uint8_t* b,
                                             std::uint32_t weightB) {
    addRowsWith(sums, count, a, weightA, b, weightB);
}

template <class Sum>
[[TESSARY_TARGET_AVX2]] void addRowsAvx2(Sum* sums, int count, const std::uint8_t* a,
                                         std::uint32_t weightA, const std::uint8_t* b,
                                         std::uint32_t weightB) {
    addRowsWith(sums, count, a, weightA, b, weightB);
}
#endif

template <class Sum>
void addRowsBaseline(Sum* sums, int count, const std::uint8_t* a, std::uint32_t weightA,
                     const std::uint8_t* b, std::uint32_t weightB) {
    addRowsWith(sums, count, a, weightA, b, weightB);
}

template <class Sum>
using AddRows = void (*)(Sum*, int, const std::uint8_t*, std::uint32_t, const std::uint8_t*,
                         std::uint32_t);

template <class Sum>
AddRows<Sum> rowAdder() {
#if defined(__x86_64__)
    switch (activeInstructionSet()) {
    case InstructionSet::Avx512:
        return addRowsAvx512<Sum>;
    case InstructionSet::Avx2:
        return addRowsAvx2<Sum>;
    case InstructionSet::Baseline:
        break;
    }
#endif
    return addRowsBaseline<Sum>;
}

template <class Sum, int Bpp>
void averageWith(const Image& source, Image& destination, const AxisShares& across,
                 const AxisShares& down, const MeanOf& meanOf, Sum* sums) {
    const int rowBytes = source.width * Bpp;
    const AddRows<Sum> addRows = rowAdder<Sum>();
    // Rows go in stored order, bottom row first, to read memory forwards.
    // The shares of an axis are the same counted from either end, so the
    // picture comes out as if counted from the top.
    for (int dy = 0; dy < destination.height; ++dy) {
        std::fill(sums, sums + rowBytes, Sum(0));
        const int first = down.first[std::size_t(dy)];
        const std::uint32_t* wy = down.weights.data() + down.weightsStart[std::size_t(dy)];
        const int count = down.count[std::size_t(dy)];
        const auto rowAt = [&](int k) {
            return source.pixels.data() + std::size_t(first + k) * source.pitch();
        };
        // An odd row out is paired with itself at weight 0.
        for (int k = 0; k < count; k += 2) {
            const bool pair = k + 1 < count;
            addRows(sums, rowBytes, rowAt(k), wy[k], rowAt(pair ? k + 1 : k), pair ? wy[k + 1] : 0);
        }

        std::uint8_t* out = destination.pixels.data() + std::size_t(dy) * destination.pitch();
        for (int dx = 0; dx < destination.width; ++dx) {
            const Sum* in = sums + across.first[std::size_t(dx)] * Bpp;
            const std::uint32_t* wx = across.weights.data() + across.weightsStart[std::size_t(dx)];
            const int count = across.count[std::size_t(dx)];
            if constexpr (std::is_same_v<Sum, std::uint16_t>) {
                // Every channel's total fits 16 bits here, so the channels of
                // a pixel add up side by side in one 64-bit word without
                // carrying into each other; the sums row has a spare entry
                // for the last pixel's fourth field.
                std::uint64_t acc = 0;
                for (int k = 0; k < count; ++k, in += Bpp) {
                    std::uint64_t fields;
                    std::memcpy(&fields, in, sizeof fields);
                    acc += wx[k] * fields;
                }
                for (int c = 0; c < Bpp; ++c)
                    out[dx * Bpp + c] = meanOf((acc >> (16 * c)) & 0xFFFF);
            } else {
                std::uint64_t acc[Bpp] = {};
                for (int k = 0; k < count; ++k, in += Bpp)
                    for (int c = 0; c < Bpp; ++c) acc[c] += std::uint64_t(wx[k]) * in[c];
                for (int c = 0; c < Bpp; ++c) out[dx * Bpp + c] = meanOf(acc[c]);
            }
        }
    }
}

template <class Sum>
void averageWith(const Image& source, Image& destination, const AxisShares& across,
                 const AxisShares& down, const MeanOf& meanOf, Sum* sums) {
    if (source.bytesPerPixel() == 4)
        averageWith<Sum, 4>(source, destination, across, down, meanOf, sums);
    else
        averageWith<Sum, 3>(source, destination, across, down, meanOf, sums);
}

}  // namespace

bool areaAverage(const Image& source, Image& destination) {
    const std::size_t rowBytes = std::size_t(source.width) * source.bytesPerPixel();
    try {
        const AxisShares across = shareAxis(source.width, destination.width);
        const AxisShares down = shareAxis(source.height, destination.height);
        const MeanOf meanOf(std::uint64_t(across.total) * down.total);
        // A pixel's total is at most 255 times its area: 16 bits when the
        // area is at most 257 units, and then its column sums fit too.
        if (std::uint64_t(across.total) * down.total * 255 <= UINT16_MAX) {
            std::vector<std::uint16_t> sums(rowBytes + 1);
            averageWith(source, destination, across, down, meanOf, sums.data());
        } else {
            std::vector<std::uint32_t> sums(rowBytes);
            averageWith(source, destination, across, down, meanOf, sums.data());
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tessary
