/*
 * Cuts a path at its last slash, so "a/b.png" gives "a".
 */
#include "engine/codecs/folder_of.h"

namespace tessary {

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // The plain cut below would give an empty path here.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace tessary
