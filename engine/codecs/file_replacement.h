#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace tessary {

// A new file written beside the one it will replace. Saving goes over the
// only copy of the user's picture, so until the new bytes are complete and
// on disk the target stays byte for byte as it was, and no way of stopping
// the program leaves a half-written picture or a stray file behind.
//
// The new file has no name while it is written (O_TMPFILE), so even kill -9
// leaves nothing; commit links it into the folder and renames it over the
// target. Where the file system can't make a file without a name, it is a
// hidden named file that SIGINT, SIGTERM and SIGHUP remove.
//
// A target with other hard links keeps its inode instead, so that every name
// shows the new picture: once the new file is complete and synced it is
// given a hidden name beside the target (.tessary-rewrite-*.new, locked
// while its writer lives), the target is rewritten from it and synced, and
// the name is removed. The stopping signals wait during the rewrite; a
// kill -9 or a crash in it leaves the named new bytes, which the next
// finishInterruptedRewrite on the file writes over the target and removes,
// so the file is the old picture or the new, byte for byte. The new bytes
// are written twice in all, where keeping a copy of the old ones as well
// would write three times.
class FileReplacement {
public:
    // Refuses, creating nothing, where opening the target for writing would
    // fail (a missing folder, a read-only file, a folder) or where no file
    // can be created beside it (a read-only folder). A symbolic link, also
    // one whose file doesn't exist yet, is followed to the file it names.
    static std::unique_ptr<FileReplacement> begin(const std::string& path);

    // Removes the new file unless commit() succeeded.
    ~FileReplacement();

    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // The new file, open for binary writing.
    std::FILE* stream() const { return stream_; }
    // The new file's name while it is written; empty while it has none.
    const std::string& temporaryPath() const { return temporaryPath_; }

    // Flushes and syncs the new file, gives it the old file's permission
    // bits and puts it in the target's place. False if any step fails, in
    // which case the target is untouched (or, for a hard-linked target whose
    // rewrite failed once begun, its new bytes are kept beside it for the
    // next run that reads it to finish).
    bool commit();

private:
    FileReplacement(std::FILE* stream, std::string temporaryPath, std::string targetPath,
                    std::string folder, bool targetExists, bool keepInode);

    bool linkIntoPlace();
    bool rewriteInPlace();

    std::FILE* stream_;
    std::string temporaryPath_;
    std::string targetPath_;
    std::string folder_;
    bool targetExists_;
    bool keepInode_;
    int cleanupSlot_ = -1;  // the named temporary's place in the signal handler's list
    bool committed_ = false;
};

// Where a rewrite of the hard-linked file at `path` was cut short by a kill
// or a crash, writes the new bytes left beside it over the file and removes
// them. A rewrite still under way (its writer holds their lock) is left
// alone, and so is everything when the file can't be written. Readers call
// it before reading, so the next run on the file sees a whole picture.
void finishInterruptedRewrite(const std::string& path);

}  // namespace tessary
