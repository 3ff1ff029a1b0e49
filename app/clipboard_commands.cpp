#include "app/clipboard_commands.h"

#include "app/open_image.h"
#include "engine/codecs/image_reader.h"

namespace tessary {

namespace {

// As for a file, the picture is decoded beside workImage, which it replaces
// only once it is whole.
constexpr int pastedImage = 3;

}  // namespace

void copyCommand(Shell& shell) {
    if (const Image* picture = imageRef(shell.state.images, workImage))
        shell.platform.copyPicture(*picture);
}

void pasteCommand(Shell& shell) {
    const auto bytes = shell.platform.clipboardPicture();
    if (!bytes) return;
    ImageStore& images = shell.state.images;
    if (!decodeImageBytes(images, pastedImage, bytes->data(), bytes->size())) {
        images.clear(pastedImage);
        shell.platform.showError("can't read clipboard");
        return;
    }
    images.swap(pastedImage, workImage);
    images.clear(pastedImage);
    fitToOpenedPicture(shell);
    shell.state.currentPath.clear();
    shell.redrawCanvas();
}

}  // namespace tessary
