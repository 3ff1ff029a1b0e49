#include "app/save_image.h"

#include "engine/codecs/save_format.h"

namespace tessary {

void saveCommand(Shell& shell) {
    const std::string& path = shell.state.currentPath;
    if (path.empty()) return;
    if (!saveImage(shell.state.images, workImage, path, saveFormatFor(path)))
        shell.platform.showError("can't write " + path);
}

}  // namespace tessary
