#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tessary {

// A new file written beside the one it will replace. Saving goes over the
// only copy of the user's picture, so the target is touched only by the
// final rename, after the new bytes are safely on disk; until then, and on
// any failure, the old file stays byte for byte as it was.
class FileReplacement {
public:
    // Refuses, creating nothing, where opening the target for writing would
    // fail (a missing folder, a read-only file, a folder) or where no file
    // can be created beside it (a read-only folder).
    static std::unique_ptr<FileReplacement> begin(const std::string& path);

    // Removes the new file unless commit() succeeded.
    ~FileReplacement();

    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The new file, open for binary writing.
    std::FILE* stream() const { return stream_; }
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Flushes and syncs the new file, gives it the old file's permission
    // bits and renames it over the target. False if any step fails, in
    // which case the target is untouched.
    bool commit();

private:
    FileReplacement(std::FILE* stream, std::string temporaryPath, std::string targetPath,
                    std::string folder);

    std::FILE* stream_;
    std::string temporaryPath_;
    std::string targetPath_;
    std::string folder_;
    bool committed_ = false;
};

}  // namespace tessary
