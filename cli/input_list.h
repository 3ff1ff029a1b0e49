#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tessary {

// The names in a list of INPUTs: one a line, or each ending in a NUL byte
// (find -print0), the last one's end optional. Names are taken byte for byte,
// spaces and all; empty entries (a blank line) name nothing and are left out.
std::vector<std::string> namesInList(std::string_view list, bool nulSeparated);

struct InputList {
    std::vector<std::string> names;
    std::string error;  // a usage error: the list can't be read
};

// Reads the list at `path`, or `standardInput` for "-".
InputList readInputList(const std::string& path, bool nulSeparated, std::FILE* standardInput);

}  // namespace tessary
