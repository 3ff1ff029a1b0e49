/*
 * Reads a whole list into memory, from a file or standard input, and then cuts it into names at
 * the chosen end byte.
 */
#include "cli/input_list.h"

#include <cerrno>
#include <cstring>
#include <memory>

namespace tessary {

std::vector<std::string> namesInList(std::string_view list, bool nulSeparated) {
    const char end = nulSeparated ? '\0' : '\n';
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < list.size()) {
        std::size_t stop = list.find(end, at);
        // With "a\n\nb", stop is 1, then 2 (empty, skipped), then the size 4 for "b"; at becomes 5
        // and the loop ends.
        if (stop == std::string_view::npos) stop = list.size();
        if (stop > at) names.emplace_back(list.substr(at, stop - at));
        at = stop + 1;
    }
    return names;
}

InputList readInputList(const std::string& path, bool nulSeparated, std::FILE* standardInput) {
    InputList read;
    const bool fromStandardInput = path == "-";
    // Owns only a file opened here; for "-" it holds null, so standard input is never closed.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> opened(
        fromStandardInput ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
    std::FILE* file = fromStandardInput ? standardInput : opened.get();
    if (!file) {
        read.error = "can't read the list " + path + ": " + std::strerror(errno);
        return read;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
    // fread gives 0 at the end and on an error alike; after an error no names are returned.
    if (std::ferror(file)) {
        read.error = "can't read the list " + path + ": " + std::strerror(errno);
        return read;
    }
    read.names = namesInList(bytes, nulSeparated);
    return read;
}

}  // namespace tessary
