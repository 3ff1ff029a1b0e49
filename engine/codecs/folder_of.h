#pragma once

#include <string>

namespace tessary {

// The folder that holds the file `path` names, as a path that can be opened:
// "." for a bare name (the current folder, where that file is), "/" for a
// file at the root, and everything before the last '/' otherwise.
std::string folderOf(const std::string& path);

}  // namespace tessary
