#include "cli/save_format.h"

#include <string>

namespace tessary {

namespace {

std::string_view extensionOf(std::string_view path) {
    // The first character is never looked at, so a full stop there doesn't
    // start an extension.
    for (std::size_t i = path.size(); i-- > 1;) {
        const char c = path[i];
        if (c == '/' || c == '\\' || c == ' ') return {};
        if (c != '.') continue;
        if (path[i - 1] == '/' || path[i - 1] == '\\') return {};
        std::string_view extension = path.substr(i + 1);
        return extension.substr(0, extension.find('"'));
    }
    return {};
}

}  // namespace

ImageFormat saveFormatFor(std::string_view path) {
    // ASCII lower-casing is enough: no other letter lowers to one of "jpg" or "png".
    std::string extension(extensionOf(path));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (extension == "jpg") return ImageFormat::Jpeg;
    if (extension == "png") return ImageFormat::Png;
    return ImageFormat::Bmp;
}

}  // namespace tessary
