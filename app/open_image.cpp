#include "app/open_image.h"

#include <algorithm>

#include "app/find_commands.h"
#include "app/view_commands.h"
#include "app/window_fit.h"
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
    const bool fits = desktop.width >= width && desktop.height >= height;
    if (!fits) shell.platform.showError("Can't fit to desktop");
    shell.canvas.resize(width, height);
    ViewState& view = shell.view;
    view.frame.reset();
    view.panning = false;
    view.scrollX = view.scrollY = 0;
    if (!fits) {
        // A window of the picture's size would leave the menus and most of
        // the picture out of reach, so the picture is shown smaller instead,
        // at the largest step at which the whole window fits. Save still
        // writes over its file.
        const ScreenRect available = shell.platform.availableArea();
        layOutAtZoomStep(shell, fittingZoomStep(width, height,
                                                {available.width, available.height},
                                                shell.platform.windowChrome()));
        view.scrollX = view.scrollY = 0;
    } else {
        view.zoomStep = kActualSizeStep;
        view.viewportWidth = shell.canvas.width();
        view.viewportHeight = shell.canvas.height();
        shell.platform.moveWindow(fittedOrigin(desktop.width, width),
                                  fittedOrigin(desktop.height, height));
        shell.platform.resizeCanvas(shell.canvas.width(), shell.canvas.height());
    }
    shell.history.clear();
    forgetFinds(shell);
}

void openCommand(Shell& shell) {
    const std::string path = shell.platform.chooseFileToOpen();
    if (path.empty()) return;
    openImageFile(shell, path);
    shell.redrawCanvas();
}

}  // namespace tessary
