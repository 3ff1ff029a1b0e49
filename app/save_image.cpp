#include "app/save_image.h"

#include "engine/codecs/file_lock.h"
#include "engine/codecs/save_format.h"

namespace tessary {

void saveCommand(Shell& shell) {
    const std::string& path = shell.state.currentPath;
    if (path.empty()) return;
    // Waits for a tessary-cli --in-place run on the same file to finish.
    const FileLock lock(path);
    if (!saveImage(shell.state.images, workImage, path, saveFormatFor(path)))
        shell.platform.showError("can't write " + path);
}

}  // namespace tessary
