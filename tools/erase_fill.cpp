#include "tools/erase_fill.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "tools/rect_operations.h"

namespace tessary {

namespace {

// One pair of opposite ring sides seen along one axis: for each line across
// the area (a row for left and right, a column for top and bottom) the value
// at position i along it is base + slope * step[i]. With one side only the
// slope is 0 and the side is carried across. Channel by channel, so that the
// fill runs along plain arrays of doubles the compiler can vectorise.
struct SideSpan {
    bool near = false;  // the left or top side lies on the picture
    bool far = false;   // the right or bottom side does
    int lines = 0;
    std::vector<float> base, slope;  // [channel * lines + line]
    std::vector<float> step;         // per position along a line
    std::vector<float> distance;     // per position: to the nearer side

    bool any() const { return near || far; }
    bool both() const { return near && far; }
    const float* baseOf(int channel) const { return &base[std::size_t(channel) * lines]; }
    const float* slopeOf(int channel) const { return &slope[std::size_t(channel) * lines]; }
};

// `lines` lines of `length` positions; nearAt/farAt give the ring pixel
// before and after line `k`.
template <typename NearAt, typename FarAt>
SideSpan spanOf(bool near, bool far, int lines, int length, int channels, NearAt nearAt,
                FarAt farAt) {
    SideSpan span;
    span.near = near;
    span.far = far;
    span.lines = lines;
    if (!span.any()) return span;
    span.base.resize(std::size_t(lines) * channels);
    span.slope.resize(std::size_t(lines) * channels);
    for (int k = 0; k < lines; ++k) {
        const std::uint8_t* before = near ? nearAt(k) : nullptr;
        const std::uint8_t* after = far ? farAt(k) : nullptr;
        for (int c = 0; c < channels; ++c) {
            const std::size_t at = std::size_t(c) * lines + k;
            span.base[at] = before ? before[c] : after[c];
            span.slope[at] = before && after ? float(after[c]) - float(before[c]) : 0.0f;
        }
    }
    // The ring sides sit one position before the first and one after the
    // last, length + 1 apart.
    span.step.resize(std::size_t(length));
    span.distance.resize(std::size_t(length));
    for (int i = 0; i < length; ++i) {
        span.step[std::size_t(i)] = float(i + 1) / float(length + 1);
        const int fromNear = i + 1, fromFar = length - i;
        span.distance[std::size_t(i)] =
            span.both() ? std::min(fromNear, fromFar) : near ? fromNear : fromFar;
    }
    return span;
}

// Planes of `width` values 0 to 255, one per channel, into pixels.
template <int Channels>
void lace(const std::int32_t* planes, int width, std::uint8_t* out) {
    for (int x = 0; x < width; ++x, out += Channels)
        for (int c = 0; c < Channels; ++c) out[c] = std::uint8_t(planes[std::size_t(c) * width + x]);
}

// How the two spans make a value: one alone, their sum, or a blend.
enum class Mix { Across, Down, Sum, Blend };

}  // namespace

std::optional<PixelRect> eraseRect(Image& image, const PixelRect& rect) {
    if (image.drawOnly) return std::nullopt;
    const PixelRect area = clipToPicture(rect.left, rect.top, rect.width(), rect.height(),
                                         image.width, image.height);
    if (area.empty()) return std::nullopt;
    const int channels = image.bytesPerPixel();
    const int width = area.width(), height = area.height();
    const auto pixel = [&](int x, int y) {
        return std::as_const(image).row(y) + std::size_t(x) * channels;
    };

    // Along rows: left and right sides, one value per row.
    const SideSpan across = spanOf(
        area.left > 0, area.right < image.width, height, width, channels,
        [&](int k) { return pixel(area.left - 1, area.top + k); },
        [&](int k) { return pixel(area.right, area.top + k); });
    // Down columns: top and bottom sides, one value per column.
    SideSpan down = spanOf(
        area.top > 0, area.bottom < image.height, width, height, channels,
        [&](int k) { return pixel(area.left + k, area.top - 1); },
        [&](int k) { return pixel(area.left + k, area.bottom); });

    if (!across.any() && !down.any()) return coverRect(image, area);

    Mix mix = Mix::Blend;
    if (across.both() && down.both())
        mix = Mix::Blend;
    else if (across.both() || !down.any())
        mix = Mix::Across;
    else if (down.both() || !across.any())
        mix = Mix::Down;
    else {
        // One side of each pair: a background that changes evenly along
        // rows or columns is the row's side plus the column's side less the
        // corner pixel both share, which is then taken out once here.
        mix = Mix::Sum;
        const std::uint8_t* corner =
            pixel(across.near ? area.left - 1 : area.right, down.near ? area.top - 1 : area.bottom);
        for (int c = 0; c < channels; ++c)
            for (int x = 0; x < width; ++x) down.base[std::size_t(c) * width + x] -= corner[c];
    }

    // Row by row, channel by channel, into planes of floats and then of
    // whole numbers, loops the compiler can vectorise; those are then laced
    // into the picture's row. Floats keep a value within a thousandth of its
    // exact interpolation, and keep a ring's own bytes exact.
    std::vector<float> toDown(static_cast<std::size_t>(width));  // a blend's share of top-bottom
    std::vector<float> value(static_cast<std::size_t>(width));
    std::vector<std::int32_t> planes(std::size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
        if (mix == Mix::Blend) {
            const float* acrossDistance = across.distance.data();
            const float downDistance = down.distance[std::size_t(y)];
            for (int x = 0; x < width; ++x)
                toDown[std::size_t(x)] = acrossDistance[x] / (acrossDistance[x] + downDistance);
        }
        for (int c = 0; c < channels; ++c) {
            float* v = value.data();
            const float* mixShare = toDown.data();
            const float rowBase = across.any() ? across.baseOf(c)[y] : 0.0f;
            const float rowSlope = across.any() ? across.slopeOf(c)[y] : 0.0f;
            const float* acrossStep = across.step.data();
            const float* columnBase = down.any() ? down.baseOf(c) : nullptr;
            const float* columnSlope = down.any() ? down.slopeOf(c) : nullptr;
            const float downStep = down.any() ? down.step[std::size_t(y)] : 0.0f;
            switch (mix) {
                case Mix::Across:
                    for (int x = 0; x < width; ++x) v[x] = rowBase + rowSlope * acrossStep[x];
                    break;
                case Mix::Down:
                    for (int x = 0; x < width; ++x) v[x] = columnBase[x] + columnSlope[x] * downStep;
                    break;
                case Mix::Sum:
                    // The one mix that may stray past a byte; the others are
                    // weighted means of ring bytes.
                    for (int x = 0; x < width; ++x) {
                        const float sum = rowBase + rowSlope * acrossStep[x] + columnBase[x] +
                                          columnSlope[x] * downStep;
                        v[x] = std::clamp(sum, 0.0f, 255.0f);
                    }
                    break;
                case Mix::Blend:
                    for (int x = 0; x < width; ++x) {
                        const float h = rowBase + rowSlope * acrossStep[x];
                        const float d = columnBase[x] + columnSlope[x] * downStep;
                        v[x] = h + (d - h) * mixShare[x];
                    }
                    break;
            }
            // Rounded to nearest, halves up.
            std::int32_t* plane = &planes[std::size_t(c) * width];
            for (int x = 0; x < width; ++x) plane[x] = std::int32_t(v[x] + 0.5f);
        }
        std::uint8_t* out = image.row(area.top + y) + std::size_t(area.left) * channels;
        if (channels == 4)
            lace<4>(planes.data(), width, out);
        else
            lace<3>(planes.data(), width, out);
    }
    return area;
}

}  // namespace tessary
