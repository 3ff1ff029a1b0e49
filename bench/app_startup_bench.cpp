// Time from starting tessary with a 1920x1080 JPEG to its window shown at the
// picture's size, watched from another X client; prints every run and the
// median. Needs an X server, e.g. under xvfb-run -s "-screen 0 2560x1600x24":
//   build/release/bench/app_startup_bench build/release/app/tessary [RUNS]
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

#include "engine/codecs/image_writer.h"
#include "engine/image_store.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A photo-like picture: smooth gradients with some grain, so the JPEG has
// the size and decoding cost of a real one.
std::string writeTestJpeg() {
    using namespace tessary;
    Image image = *createImage(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = image.row(y) + x * 3;
            const int grain = (x * 7 + y * 13) % 17;
            p[0] = std::uint8_t((x * 255 / kWidth + grain) & 0xFF);
            p[1] = std::uint8_t((y * 255 / kHeight + grain) & 0xFF);
            p[2] = std::uint8_t(((x + y) * 127 / kHeight) & 0xFF);
        }
    ImageStore store;
    store.put(0, std::move(image));
    const std::string path =
        (std::filesystem::temp_directory_path() / "tessary-startup-bench.jpg").string();
    if (!saveImage(store, 0, path, ImageFormat::Jpeg)) {
        std::fprintf(stderr, "can't write %s\n", path.c_str());
        std::exit(1);
    }
    return path;
}

// Starts the program and waits for one of its windows to be mapped and as
// wide as the picture; returns the milliseconds that took.
double timeOneStart(Display* display, const char* program, const std::string& picture) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(program, program, picture.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::set<Window> mapped, wide;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) mapped.insert(event.xmap.window);
        if (event.type == ConfigureNotify && event.xconfigure.width == kWidth)
            wide.insert(event.xconfigure.window);
        if (std::any_of(wide.begin(), wide.end(), [&](Window w) { return mapped.count(w); }))
            break;
    }
    const auto end = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: app_startup_bench TESSARY [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const std::string picture = writeTestJpeg();

    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        times.push_back(timeOneStart(display, argv[1], picture));
        std::printf("run %d: %.1f ms\n", i + 1, times.back());
    }
    std::sort(times.begin(), times.end());
    std::printf("median: %.1f ms\n", times[times.size() / 2]);
    std::filesystem::remove(picture);
    XCloseDisplay(display);
    return 0;
}
