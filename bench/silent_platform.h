#pragma once

#include <benchmark/benchmark.h>

#include "app/shell/platform.h"
#include "engine/image.h"

namespace tessary {

// A screen that answers nothing and shows nothing, so a benchmark times the
// handlers alone; the canvas buffer is only kept from being optimised away.
struct SilentPlatform : Platform {
    std::string chooseFileToOpen() override { return {}; }
    SaveChoice chooseFileToSave(const SaveDialogStart&) override { return {}; }
    void copyPicture(const Image&) override {}
    std::optional<std::vector<std::uint8_t>> clipboardPicture() override { return {}; }
    bool clipboardHasPicture() override { return false; }
    void showError(const std::string&) override {}
    void showNotice(const std::string&) override {}
    std::optional<TextRequest> chooseTextSearch(const TextRequest&) override { return {}; }
    void runInBackground(std::function<std::function<void()>()> work) override { work()(); }
    void setBusy(bool) override {}
    ScreenSize desktopSize() override { return {3840, 2160}; }
    ScreenRect availableArea() override { return {0, 0, 3840, 2160}; }
    WindowChrome windowChrome() override { return {}; }
    void moveWindow(int, int) override {}
    void resizeCanvas(int, int) override {}
    void setTitle(const std::string&) override {}
    void setMenuCheck(int, bool) override {}
    void showCanvas(const CanvasBuffer&, const CanvasView&, const PixelRect&) override {
        benchmark::ClobberMemory();
    }
    void quit() override {}
};

}  // namespace tessary
