#pragma once

#include <span>
#include <string>

#include "engine/codecs/image_writer.h"

namespace tessary {

// A choice of the save dialog's type list: a format written, its name and
// the patterns of the names it goes by, the first being the extension a
// name typed without one is given.
struct SaveFilter {
    ImageFormat format;
    const char* name;      // "JPEG"
    const char* patterns;  // "*.jpg"
};

// The types the save dialog offers, in the order it lists them.
std::span<const SaveFilter> saveFilters();

// The filter of `format`; PNG's for a format that is never written.
const SaveFilter& saveFilterFor(ImageFormat format);

// The extension the filter gives a name that has none, without the dot.
std::string extensionGivenBy(const SaveFilter& filter);

// Where the save dialog starts: in `folder` (where the program started when
// empty), with `name` in its name field and `format`'s filter chosen.
struct SaveDialogStart {
    std::string folder;
    std::string name;
    ImageFormat format = ImageFormat::Png;
};

// What the user chose: the name as typed, and the format of the filter
// chosen with it. An empty path when the dialog was cancelled.
struct SaveChoice {
    std::string path;
    ImageFormat format = ImageFormat::Png;
};

}  // namespace tessary
