/*
 * Works out the ratio Qt will draw at on a fractionally scaled Wayland output from the output's
 * current mode and the screen's logical width. fractionalDeviceRatio() binds the outputs through a
 * registry on a private WaylandQueue, listeners fill one Output for each, and outputOf() picks the
 * one that is the QScreen. It takes two roundtrips, because the first brings the globals and only
 * the second the events of the outputs bound during it. Built without the Wayland client or before
 * Qt 6.5, the function just returns none.
 */
#include "app/qt/wayland_output_scale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>

#if TESSARY_WAYLAND_CLIENT && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
#include <wayland-client.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/qt/wayland_queue.h"
#include "app/view/device_pixels.h"
#endif

namespace tessary {

#if TESSARY_WAYLAND_CLIENT && QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)

namespace {

struct Output {
    wl_output* proxy = nullptr;
    std::uint32_t version = 0;
    int x = 0, y = 0;
    int width = 0, height = 0;  // the current mode, in device pixels
    int transform = WL_OUTPUT_TRANSFORM_NORMAL;
    int scale = 1;
    std::string name;
};

struct Globals {
    // Held by pointer, since each Output's address is its listener's user data and must stay put
    // while the vector grows.
    std::vector<std::unique_ptr<Output>> outputs;
    bool fractional = false;
};

void onGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t transform) {
    auto* output = static_cast<Output*>(data);
    output->x = x;
    output->y = y;
    output->transform = transform;
}
void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
            std::int32_t) {
    // Modes not in use may be announced too; their size says nothing of what is drawn now.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    static_cast<Output*>(data)->width = width;
    static_cast<Output*>(data)->height = height;
}
void onDone(void*, wl_output*) {}
void onScale(void* data, wl_output*, std::int32_t factor) { static_cast<Output*>(data)->scale = factor; }
void onName(void* data, wl_output*, const char* name) { static_cast<Output*>(data)->name = name; }
void onDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener{onGeometry, onMode, onDone, onScale, onName, onDescription};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    // Being announced is enough: the manager is never bound, only noted as a sign that the
    // compositor offers fractional scales.
    if (std::strcmp(interface, "wp_fractional_scale_manager_v1") == 0) globals->fractional = true;
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < 2) return;
    auto output = std::make_unique<Output>();
    // Capped at the version that brought the name event, as the listener has handlers up to there
    // and a later version could send events it has none for. An output offered at version 3 is
    // bound at 3 and sends no name, so outputOf() goes by its place.
    output->version = std::min<std::uint32_t>(version, WL_OUTPUT_NAME_SINCE_VERSION);
    output->proxy = static_cast<wl_output*>(
        wl_registry_bind(registry, name, &wl_output_interface, output->version));
    wl_output_add_listener(output->proxy, &kOutputListener, output.get());
    globals->outputs.push_back(std::move(output));
}
void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

// The output that is `screen`: by its name, else by its place, else the only one.
const Output* outputOf(const Globals& globals, const QScreen& screen) {
    const std::string name = screen.name().toStdString();
    const QPoint at = screen.geometry().topLeft();
    for (const auto& output : globals.outputs)
        if (!output->name.empty() && output->name == name) return output.get();
    for (const auto& output : globals.outputs)
        if (output->x == at.x() && output->y == at.y()) return output.get();
    return globals.outputs.size() == 1 ? globals.outputs.front().get() : nullptr;
}

}  // namespace

std::optional<double> fractionalDeviceRatio(const QScreen& screen) {
    wl_display* display = qtWaylandDisplay();
    // Qt follows a compositor's fractions only where it doesn't round scales.
    if (!display || QGuiApplication::highDpiScaleFactorRoundingPolicy() !=
                        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough)
        return std::nullopt;
    // Asked on a queue of its own, beside Qt's, which never sees these objects.
    Globals globals;
    WaylandQueue queue(display);
    static const wl_registry_listener listener{onGlobal, onGlobalRemoved};
    wl_registry_add_listener(queue.registry(), &listener, &globals);
    // The globals, then what each output says of itself.
    const bool answered = queue.roundtrip() && queue.roundtrip();
    std::optional<double> ratio;
    // Stays null when a roundtrip failed, no fractional scales are offered or no output matches;
    // the ratio is then none.
    const Output* output = answered && globals.fractional ? outputOf(globals, screen) : nullptr;
    if (output && output->width > 0 && output->height > 0 && screen.geometry().width() > 0) {
        // A quarter turn lays the mode's width along the screen's height.
        const bool turned = output->transform % 2 == 1;
        // The odd transforms are the quarter turns, flipped or not: a 2560 x 1440 mode with
        // transform 1 is 1440 device pixels across.
        const int across = turned ? output->height : output->width;
        // Qt's own scale factor, where one is set, multiplies the
        // compositor's and divides the screen's logical size.
        const double qtFactor = screen.devicePixelRatio() / output->scale;
        // With a mode 2560 across, whole scale 2 and a Qt factor of 2, the screen reports ratio 4
        // and width 1024: qtFactor is 4 / 2 = 2, the compositor's logical width 1024 * 2 = 2048,
        // and outputScale(2560, 2048) is multiplied by 2.
        ratio = qtFactor *
                outputScale(across, int(std::lround(screen.geometry().width() * qtFactor)));
    }
    // Runs whether or not a ratio was found, and before `queue` goes out of scope, since proxies
    // must not outlive their queue. Older outputs know no release request and are only destroyed
    // on this side.
    for (const auto& each : globals.outputs) {
        if (each->version >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(each->proxy);
        else
            wl_output_destroy(each->proxy);
    }
    return ratio;
}

#else

std::optional<double> fractionalDeviceRatio(const QScreen&) { return std::nullopt; }

#endif

}  // namespace tessary
