#include "engine/resample/area_average.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <numeric>
#include <vector>

namespace tessary {

namespace {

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

}  // namespace

bool areaAverage(const Image& source, Image& destination) {
    const int bpp = source.bytesPerPixel();
    const int srcRowBytes = source.width * bpp;
    try {
        const AxisShares across = shareAxis(source.width, destination.width);
        const AxisShares down = shareAxis(source.height, destination.height);
        // At most 32767 units of weight times 255 per column sum: fits 32 bits.
        std::vector<std::uint32_t> columnSums(static_cast<std::size_t>(srcRowBytes));
        // At most 32767 * 32767 * 255 per pixel sum, and twice that rounded.
        const std::uint64_t area = std::uint64_t(across.total) * down.total;

        // Rows are averaged the same way whether counted from the top or the
        // bottom, since the shares of an axis are symmetric under a flip.
        for (int dy = 0; dy < destination.height; ++dy) {
            std::fill(columnSums.begin(), columnSums.end(), 0u);
            const int first = down.first[std::size_t(dy)];
            const std::uint32_t* wy = down.weights.data() + down.weightsStart[std::size_t(dy)];
            for (int k = 0; k < down.count[std::size_t(dy)]; ++k) {
                const std::uint8_t* in = source.row(first + k);
                const std::uint32_t weight = wy[k];
                if (weight == 1) {
                    for (int j = 0; j < srcRowBytes; ++j) columnSums[std::size_t(j)] += in[j];
                } else {
                    for (int j = 0; j < srcRowBytes; ++j)
                        columnSums[std::size_t(j)] += weight * in[j];
                }
            }
            std::uint8_t* out = destination.row(dy);
            for (int dx = 0; dx < destination.width; ++dx) {
                const int firstX = across.first[std::size_t(dx)];
                const std::uint32_t* wx =
                    across.weights.data() + across.weightsStart[std::size_t(dx)];
                for (int c = 0; c < bpp; ++c) {
                    std::uint64_t sum = 0;
                    for (int k = 0; k < across.count[std::size_t(dx)]; ++k)
                        sum += std::uint64_t(wx[k]) *
                               columnSums[std::size_t((firstX + k) * bpp + c)];
                    out[dx * bpp + c] = std::uint8_t((2 * sum + area) / (2 * area));
                }
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tessary
