#include "tools/gray.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/drawing.h"

namespace tessary {

namespace {

// The BT.709 weights of color.h, but blue one unit in the last place above
// kLumaBlue: colours whose sum lies on a half, such as rgb(0, 14, 76) at
// exactly 15.5, round the agreed way only with it. The 1-bit threshold of the
// palette writers keeps the plain kLumaBlue: it compares with 160 and never
// rounds, and its pixels have always been split by that sum.
constexpr double kRedWeight = kLumaRed;
constexpr double kGreenWeight = kLumaGreen;
constexpr double kBlueWeight = std::bit_cast<double>(std::bit_cast<std::uint64_t>(kLumaBlue) + 1);
static_assert(std::bit_cast<std::uint64_t>(kBlueWeight) == 0x3FB27BB2FEC56D5Eull);
constexpr double kOffset = 0.0;

// Adding and taking away 2^52 leaves a double in [0, 2^51) rounded to an
// integer by the current rounding mode, ties to even, with no library call
// and no dependence on SSE4.1's round instruction.
constexpr double kRoundingBias = 0x1p52;

// Each product rounded to double on its own, exactly as r * kRedWeight would
// be in line; the tables only save the multiplications.
struct WeightedChannels {
    std::array<double, 256> red, green, blue;
};

constexpr WeightedChannels makeWeightedChannels() {
    WeightedChannels t{};
    for (int v = 0; v < 256; ++v) {
        t.red[std::size_t(v)] = v * kRedWeight;
        t.green[std::size_t(v)] = v * kGreenWeight;
        t.blue[std::size_t(v)] = v * kBlueWeight;
    }
    return t;
}

constexpr WeightedChannels kWeighted = makeWeightedChannels();

// The order of the sums is part of the result: (r + g) + b, then the offset.
inline std::uint8_t grayLevel(unsigned r, unsigned g, unsigned b) {
    const double v = ((kWeighted.red[r] + kWeighted.green[g]) + kWeighted.blue[b]) + kOffset;
    return std::uint8_t((v + kRoundingBias) - kRoundingBias);
}

}  // namespace

Color grayOf(Color color) {
    const unsigned k = grayLevel(redOf(color), greenOf(color), blueOf(color));
    return rgb(k, k, k);
}

void grayPixels(std::uint8_t* first, int count, int bytesPerPixel) {
    std::uint8_t* p = first;
    for (int i = 0; i < count; ++i, p += bytesPerPixel) {
        const std::uint8_t k = grayLevel(p[2], p[1], p[0]);
        p[0] = k;
        p[1] = k;
        p[2] = k;
    }
}

bool grayAll(ToolState& state) {
    const auto target = imageOutput(state.images, workImage);
    if (!target) return false;
    // Every pixel depends on itself alone, so the rows go in memory order;
    // a column-by-column walk would touch a new cache line per pixel.
    for (int row = 0; row < target->height; ++row)
        grayPixels(target->pixels + std::ptrdiff_t(row) * target->pitch, target->width,
                   target->bytesPerPixel);
    return true;
}

}  // namespace tessary
