#include "engine/codecs/save_format.h"

namespace tessary {

namespace {

// Only ASCII letters need lowering: no other letter lowers to one of the
// extensions' letters.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

}  // namespace

std::string extensionOf(const std::string& path) {
    // The first character is never looked at: a leading full stop starts no extension.
    for (std::size_t i = path.size(); i-- > 1;) {
        const char c = path[i];
        if (c == '/' || c == '\\' || c == ' ') return {};
        if (c != '.') continue;
        if (path[i - 1] == '/' || path[i - 1] == '\\') return {};
        const std::size_t quote = path.find('"', i + 1);
        return path.substr(i + 1, quote == std::string::npos ? std::string::npos : quote - i - 1);
    }
    return {};
}

ImageFormat saveFormatFor(const std::string& path) {
    const std::string extension = lowerAscii(extensionOf(path));
    if (extension == "jpg" || extension == "jpeg" || extension == "jpe") return ImageFormat::Jpeg;
    if (extension == "png") return ImageFormat::Png;
    if (extension == "webp") return ImageFormat::Webp;
    if (extension == "tif" || extension == "tiff") return ImageFormat::Tiff;
    if (extension == "heic" || extension == "heif") return ImageFormat::Heic;
    if (extension == "avif") return ImageFormat::Avif;
    // Named so that it is refused: a file called .gif must not hold a BMP.
    if (extension == "gif") return ImageFormat::Gif;
    return ImageFormat::Bmp;
}

}  // namespace tessary
