#include "engine/codecs/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/engine/codecs/write_test_support.h"

namespace tessary {
namespace {

using namespace testing;

// Another holder (here another open of the file, as another program's is)
// makes a lock that doesn't wait come back at once, busy; once it lets go,
// the lock is taken. A missing file is neither held nor busy.
TEST(FileLockTest, ALockThatDoesNotWaitSaysTheFileIsBusy) {
    ScratchFolder folder;
    const std::string path = folder.file("picture");
    writeBytes(path, {1});
    const int other = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX), 0);
    {
        const FileLock lock(path, FileLock::DontWait);
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(lock.busy());
    }
    close(other);
    const FileLock lock(path, FileLock::DontWait);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(lock.busy());
    const FileLock missing(folder.file("missing"), FileLock::DontWait);
    EXPECT_FALSE(missing.held());
    EXPECT_FALSE(missing.busy());
}

}  // namespace
}  // namespace tessary
