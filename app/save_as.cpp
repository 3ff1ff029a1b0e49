/*
 * Turns the dialog's answer into a full path, writes workImage there and, on success, makes it the
 * current path.
 */
#include "app/save_as.h"

#include "engine/codecs/image_writer.h"
#include "engine/codecs/save_format.h"

namespace tessary {

std::string savePathFor(const std::string& chosen) {
    if (!extensionOf(chosen).empty()) return chosen;
    // "photo." has no extension either; it becomes photo.png, not photo..png.
    return chosen + (chosen.ends_with('.') ? "png" : ".png");
}

void saveAsCommand(Shell& shell) {
    const Image* picture = imageRef(shell.state.images, workImage);
    // Checked before the dialog opens, so no name is asked for in vain.
    if (!picture || picture->drawOnly) return;
    const std::string chosen =
        shell.platform.chooseFileToSave(folderOf(shell.state.currentPath));
    if (chosen.empty()) return;
    const std::string path = savePathFor(chosen);
    // The format is chosen from the completed path, so "photo" is written to "photo.png".
    if (!saveImage(shell.state.images, workImage, path, saveFormatFor(path))) {
        shell.platform.showError("can't write " + path);
        return;
    }
    shell.state.currentPath = path;
}

}  // namespace tessary
