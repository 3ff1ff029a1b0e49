#include "app/open_image.h"

#include <algorithm>

#include "engine/codecs/image_reader.h"

namespace tessary {

namespace {

// A failed decode empties its slot, so the new picture is decoded here and
// only moved into workImage once it is whole.
constexpr int incomingImage = 2;

bool loadReplacingWorkImage(ImageStore& images, const std::string& path) {
    images.clear(incomingImage);
    if (!loadImage(images, incomingImage, path)) {
        images.clear(incomingImage);
        return false;
    }
    images.swap(incomingImage, workImage);
    images.clear(incomingImage);
    return true;
}

}  // namespace

int centredOrigin(int screen, int size) { return (screen - std::min(screen, size)) / 2; }

int fittedOrigin(int screen, int size) { return (screen - size) / 2; }

void openImageFile(Shell& shell, const std::string& path) {
    if (!loadReplacingWorkImage(shell.state.images, path)) {
        shell.platform.showError("can't read " + path);
        return;
    }
    fitToOpenedPicture(shell);
    shell.state.currentPath = path;
}

void fitToOpenedPicture(Shell& shell) {
    const int width = imageWidth(shell.state.images, workImage);
    const int height = imageHeight(shell.state.images, workImage);
    const ScreenSize desktop = shell.platform.desktopSize();
    // The picture is still shown, reaching past the screen's edges, and Save
    // still writes over its file.
    if (desktop.width < width || desktop.height < height)
        shell.platform.showError("Can't fit to desktop");
    shell.platform.moveWindow(fittedOrigin(desktop.width, width),
                              fittedOrigin(desktop.height, height));
    shell.canvas.resize(width, height);
    shell.platform.resizeCanvas(shell.canvas.width(), shell.canvas.height());
    shell.history.clear();
}

void openCommand(Shell& shell) {
    const std::string path = shell.platform.chooseFileToOpen();
    if (path.empty()) return;
    openImageFile(shell, path);
    shell.redrawCanvas();
}

}  // namespace tessary
