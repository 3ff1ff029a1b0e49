/*
 * One constant table answers for the type list, the lookup by format and the default extension.
 */
#include "app/shell/save_dialog.h"

namespace tessary {

namespace {

// PNG must stay first: saveFilterFor() falls back on entry 0.
const SaveFilter kFilters[] = {
    {ImageFormat::Png, "PNG", "*.png"},
    {ImageFormat::Jpeg, "JPEG", "*.jpg"},
    {ImageFormat::Bmp, "BMP", "*.bmp"},
    {ImageFormat::Webp, "WebP", "*.webp"},
    {ImageFormat::Tiff, "TIFF", "*.tif *.tiff"},
    {ImageFormat::Heic, "HEIC", "*.heic *.heif"},
    {ImageFormat::Avif, "AVIF", "*.avif"},
};

}  // namespace

std::span<const SaveFilter> saveFilters() { return kFilters; }

const SaveFilter& saveFilterFor(ImageFormat format) {
    for (const SaveFilter& filter : kFilters)
        if (filter.format == format) return filter;
    return kFilters[0];
}

std::string extensionGivenBy(const SaveFilter& filter) {
    const std::string patterns = filter.patterns;
    // "*.tif *.tiff" has its space at 5, so 3 characters from 2 give "tif"; without a space the
    // huge count stops at the end.
    return patterns.substr(2, patterns.find(' ') - 2);
}

}  // namespace tessary
