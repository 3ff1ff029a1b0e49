#include "engine/resample/resize.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/resample/area_average.h"
#include "engine/resample/raw_stretch.h"
#include "engine/resample/smooth_resample.h"

namespace tessary {

namespace {

bool fill(const Image& source, Image& destination, ResizeMode mode) {
    // Any mode other than Smooth stretches raw, as callers passing an unknown
    // value have always had it.
    if (mode != ResizeMode::Smooth) return rawStretch(source, destination);
    // 24-bit pictures are averaged, never widened into the cubic filter.
    if (source.depth != 32) return areaAverage(source, destination);
    return smoothResample(source.pixels.data(), source.width, source.height,
                          destination.pixels.data(), destination.width, destination.height);
}

}  // namespace

std::optional<Image> resized(const Image& source, int width, int height, ResizeMode mode) {
    if (source.drawOnly) return std::nullopt;
    std::optional<Image> result = createImage(width, height, source.depth);
    if (!result || !fill(source, *result, mode)) return std::nullopt;
    result->fileDepth = source.fileDepth;
    result->fromLossyFile = source.fromLossyFile;
    return result;
}

bool resizeImage(ImageStore& store, int slot, int width, int height, ResizeMode mode) {
    Image* image = store.image(slot);
    if (!image || image->drawOnly) return false;
    if (width == image->width && height == image->height) return true;

    // The old picture goes only once the new one is complete, so a size that
    // can't be made or memory that runs out leaves the slot as it was.
    std::optional<Image> result = resized(*image, width, height, mode);
    if (!result) return false;
    *image = std::move(*result);
    return true;
}

std::optional<Image> grabbed(const Image& source, int x, int y, int width, int height) {
    // A draw-only picture has no rows a grab could hand on to editing.
    if (source.drawOnly) return std::nullopt;
    std::optional<Image> result = createImage(width, height, source.depth);
    if (!result) return std::nullopt;
    result->fileDepth = source.fileDepth;
    result->fromLossyFile = source.fromLossyFile;

    // The part of the rectangle inside the source; the rest stays zero. In
    // 64 bits, since x + width may pass the int range.
    const std::int64_t left = std::max<std::int64_t>(x, 0);
    const std::int64_t top = std::max<std::int64_t>(y, 0);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t(x) + width, source.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t(y) + height, source.height);
    if (left < right && top < bottom) {
        const int bpp = source.bytesPerPixel();
        const std::size_t bytes = std::size_t(right - left) * bpp;
        for (std::int64_t sy = top; sy < bottom; ++sy)
            std::memcpy(result->row(int(sy - y)) + (left - x) * bpp,
                        source.row(int(sy)) + left * bpp, bytes);
    }
    return result;
}

bool grabImage(ImageStore& store, int sourceSlot, int targetSlot, int x, int y, int width,
               int height) {
    const Image* source = store.image(sourceSlot);
    // A negative slot would drop the copy while reporting success.
    if (!source || targetSlot < 0) return false;
    std::optional<Image> result = grabbed(*source, x, y, width, height);
    if (!result) return false;
    store.put(targetSlot, std::move(*result));
    return true;
}

}  // namespace tessary
