#pragma once

#include <unistd.h>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/platform.h"
#include "app/shell/shell.h"
#include "app/view/canvas_buffer.h"
#include "app/view/canvas_view.h"
#include "engine/color.h"
#include "engine/image.h"

namespace tessary {

// A screen that answers dialogs from a script and remembers what was asked of it.
struct FakePlatform : Platform {
    std::deque<std::string> openAnswers;  // one per open dialog; "" cancels
    int openDialogs = 0;
    std::deque<std::string> saveAnswers;  // one per save dialog; "" cancels
    // The type chosen in each save dialog; none left chooses PNG.
    std::deque<ImageFormat> saveTypeAnswers;
    std::vector<std::string> saveDialogFolders;  // where each save dialog started
    std::vector<SaveDialogStart> saveDialogStarts;
    std::vector<std::string> errors;
    // Why each file named in `errors` couldn't be read or written: "" where
    // no reason was given, nothing for messages about no file.
    std::vector<std::string> reasons;
    // One per question whether to replace a file; none left answers yes.
    std::deque<bool> replaceAnswers;
    std::vector<std::string> replaceQuestions;  // the file each was about
    std::vector<std::string> notices;
    // One per question whether to restore a kept picture; none left restores.
    std::deque<bool> restoreAnswers;
    std::vector<std::string> restoreQuestions;
    // One per text dialog; none cancels.
    std::deque<std::optional<TextRequest>> textAnswers;
    std::vector<TextRequest> textDialogsOffered;  // what each dialog started with
    // Work handed to the background, run only when a test says so.
    std::deque<std::function<std::function<void()>()>> background;
    bool busy = false;
    std::vector<Image> copied;  // each picture put on the clipboard
    std::optional<std::vector<std::uint8_t>> clipboard;  // what the clipboard offers
    int clipboardReads = 0;
    ScreenSize desktop{1920, 1080};
    ScreenRect available{0, 0, 1920, 1080};
    WindowChrome chrome;
    int windowX = -1, windowY = -1;
    int canvasWidth = kStartCanvasWidth, canvasHeight = kStartCanvasHeight;
    std::string title = "Tessary 0.9a";
    std::map<int, bool> checks;
    int canvasShows = 0;
    CanvasView shownView;
    PixelRect shownChange;  // of the last show
    bool quitCalled = false;

    std::string chooseFileToOpen() override {
        ++openDialogs;
        if (openAnswers.empty()) return {};
        std::string answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
    SaveChoice chooseFileToSave(const SaveDialogStart& start) override {
        saveDialogFolders.push_back(start.folder);
        saveDialogStarts.push_back(start);
        SaveChoice choice;
        if (!saveTypeAnswers.empty()) {
            choice.format = saveTypeAnswers.front();
            saveTypeAnswers.pop_front();
        }
        if (saveAnswers.empty()) return choice;
        choice.path = saveAnswers.front();
        saveAnswers.pop_front();
        return choice;
    }
    void copyPicture(const Image& picture) override { copied.push_back(picture); }
    std::optional<std::vector<std::uint8_t>> clipboardPicture() override {
        ++clipboardReads;
        return clipboard;
    }
    bool clipboardHasPicture() override { return clipboard.has_value(); }
    void showError(const std::string& text) override { errors.push_back(text); }
    void showFailure(const std::string& text, const std::string& reason) override {
        errors.push_back(text);
        reasons.push_back(reason);
    }
    bool confirmReplace(const std::string& path) override {
        replaceQuestions.push_back(path);
        if (replaceAnswers.empty()) return true;
        const bool answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }
    void showNotice(const std::string& text) override { notices.push_back(text); }
    bool askToRestore(const std::string& text) override {
        restoreQuestions.push_back(text);
        if (restoreAnswers.empty()) return true;
        const bool answer = restoreAnswers.front();
        restoreAnswers.pop_front();
        return answer;
    }
    std::optional<TextRequest> chooseTextSearch(const TextRequest& last) override {
        textDialogsOffered.push_back(last);
        if (textAnswers.empty()) return std::nullopt;
        std::optional<TextRequest> answer = textAnswers.front();
        textAnswers.pop_front();
        return answer;
    }
    void runInBackground(std::function<std::function<void()>()> work) override {
        background.push_back(std::move(work));
    }
    void setBusy(bool on) override { busy = on; }
    AreaShape shownShape = AreaShape::Brush;
    void showShape(AreaShape shape) override { shownShape = shape; }
    // Runs the background work in the order it came, each followed by what
    // it hands back to the event thread.
    void finishBackgroundWork() {
        while (!background.empty()) {
            auto work = std::move(background.front());
            background.pop_front();
            work()();
        }
    }
    ScreenSize desktopSize() override { return desktop; }
    ScreenRect availableArea() override { return available; }
    WindowChrome windowChrome() override { return chrome; }
    std::optional<ScreenPoint> windowPosition() override { return ScreenPoint{windowX, windowY}; }
    void moveWindow(int x, int y) override { windowX = x, windowY = y; }
    void resizeCanvas(int width, int height) override {
        canvasWidth = width, canvasHeight = height;
    }
    void setTitle(const std::string& text) override { title = text; }
    void setMenuCheck(int commandId, bool checked) override { checks[commandId] = checked; }
    void showCanvas(const CanvasBuffer&, const CanvasView& view,
                    const PixelRect& changed) override {
        ++canvasShows;
        shownView = view;
        shownChange = changed;
    }
    void quit() override { quitCalled = true; }
};

// A folder of its own for each test, removed with it.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        const std::string name =
            "tessary-app-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    // A test that gave up its rights on the way can't remove it: never a throw.
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Pictures kept at quitting go to a folder of the test's own, never the
// user's.
struct PrivateStateFolder {
    TempFolder folder;
    PrivateStateFolder() { setenv("XDG_STATE_HOME", folder.file("state").c_str(), 1); }
};

struct FakeShell {
    PrivateStateFolder state;
    FakePlatform platform;
    Shell shell{platform};
};


// A 24-bit BMP file whose pixel (x, y) has colour(x, y).
template <typename ColourOf>
void writeBmp(const std::string& path, int width, int height, ColourOf colour) {
    const int pitch = (width * 3 + 3) / 4 * 4;
    const std::uint32_t dataSize = std::uint32_t(pitch * height);
    std::vector<std::uint8_t> bytes(54 + dataSize, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[std::size_t(at + i)] = std::uint8_t(v >> (8 * i));
    };
    bytes[0] = 'B', bytes[1] = 'M';
    put32(2, 54 + dataSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, std::uint32_t(width));
    put32(22, std::uint32_t(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, dataSize);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Color c = colour(x, y);
            std::uint8_t* p = &bytes[std::size_t(54 + (height - 1 - y) * pitch + x * 3)];
            p[0] = std::uint8_t(blueOf(c));
            p[1] = std::uint8_t(greenOf(c));
            p[2] = std::uint8_t(redOf(c));
        }
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// No two pixels of a small picture alike, so a shift or a flip shows.
inline Color positionColour(int x, int y) { return rgb(x % 256, y % 256, (x * 7 + y * 3) % 256); }

inline Color canvasColourAt(const CanvasBuffer& canvas, int x, int y) {
    const std::uint8_t* p = canvas.pixels().row(y) + x * 3;
    return rgb(p[2], p[1], p[0]);
}

inline Color inverted(Color c) { return c ^ kWhite; }

}  // namespace tessary
