/*
 * Learns the size a compositor recommends for new windows by creating a toplevel without a buffer
 * and listening to what it is told. compositorWindowBounds() rules out cases where Qt's logical
 * pixels would differ, then windowBoundsOf() holds the exchange on a private WaylandQueue. The
 * listeners share one Probe: a roundtrip fills in the globals, then the queue is dispatched until
 * the surface is configured, and everything made is destroyed again. Built without xdg-shell, both
 * functions return none.
 */
#include "app/qt/xdg_window_bounds.h"

#if TESSARY_XDG_SHELL
#include <xdg-shell-client-protocol.h>

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/qt/wayland_queue.h"
#endif

namespace tessary {

#if TESSARY_XDG_SHELL

namespace {

// The newest xdg_wm_base whose events the listeners below all answer.
constexpr std::uint32_t kHandledWmBaseVersion = 5;

struct Probe {
    wl_compositor* compositor = nullptr;
    xdg_wm_base* wmBase = nullptr;
    std::optional<QSize> bounds;
    bool configured = false;
};

// A compositor may take a client that leaves its pings unanswered for hung.
void onPing(void*, xdg_wm_base* wmBase, std::uint32_t serial) { xdg_wm_base_pong(wmBase, serial); }
const xdg_wm_base_listener kWmBaseListener{onPing};

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* probe = static_cast<Probe*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !probe->compositor) {
        probe->compositor =
            static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !probe->wmBase &&
               version >= XDG_TOPLEVEL_CONFIGURE_BOUNDS_SINCE_VERSION) {
        // The lowest of what the compositor offers, what the listeners answer and what the
        // built-in protocol code knows: offered 6 with code for 5, it binds 5. A wm_base too old
        // to send bounds is not bound at all, which leaves `wmBase` null and the probe without an
        // answer.
        const std::uint32_t bound =
            std::min({version, kHandledWmBaseVersion, std::uint32_t(xdg_wm_base_interface.version)});
        probe->wmBase = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, bound));
        xdg_wm_base_add_listener(probe->wmBase, &kWmBaseListener, probe);
    }
}
void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

void onToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void onToplevelClose(void*, xdg_toplevel*) {}
void onConfigureBounds(void* data, xdg_toplevel*, std::int32_t width, std::int32_t height) {
    // 0 x 0 takes back bounds sent before.
    auto& bounds = static_cast<Probe*>(data)->bounds;
    if (width > 0 && height > 0)
        bounds = QSize(width, height);
    else
        bounds.reset();
}
void onWmCapabilities(void*, xdg_toplevel*, wl_array*) {}
// Each event up to the bound version needs a handler, even an empty one: libwayland aborts on an
// event whose handler is null.
const xdg_toplevel_listener kToplevelListener{onToplevelConfigure, onToplevelClose,
                                              onConfigureBounds, onWmCapabilities};

// This event closes a group of toplevel events, so the bounds are settled once it arrives. The
// serial goes unused, as no buffer is ever attached.
void onSurfaceConfigure(void* data, xdg_surface*, std::uint32_t) {
    static_cast<Probe*>(data)->configured = true;
}
const xdg_surface_listener kSurfaceListener{onSurfaceConfigure};

}  // namespace

std::optional<QSize> compositorWindowBounds() {
    wl_display* display = qtWaylandDisplay();
    // The compositor's sizes are Qt's logical ones unless Qt scales them.
    if (!display || qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
        qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS"))
        return std::nullopt;
    return windowBoundsOf(display);
}

std::optional<QSize> windowBoundsOf(wl_display* display) {
    Probe probe;
    WaylandQueue queue(display);
    static const wl_registry_listener listener{onGlobal, onGlobalRemoved};
    wl_registry_add_listener(queue.registry(), &listener, &probe);
    // One roundtrip is enough here: binding happens while the globals are dispatched, and no event
    // of the bound objects themselves is needed yet.
    if (queue.roundtrip() && probe.compositor && probe.wmBase) {
        // A surface with no buffer is configured but never mapped: nothing
        // is shown, and it is gone before the window appears.
        wl_surface* surface = wl_compositor_create_surface(probe.compositor);
        xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(probe.wmBase, surface);
        xdg_surface_add_listener(shellSurface, &kSurfaceListener, &probe);
        xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
        xdg_toplevel_add_listener(toplevel, &kToplevelListener, &probe);
        // This first commit is what asks for the configure; without it the wait below would only
        // run out of patience.
        wl_surface_commit(surface);
        // The bounds, where sent, come before the first configure.
        if (!queue.dispatchUntil([&probe] { return probe.configured; })) probe.bounds.reset();
        // The protocol wants the roles taken off from the inside out: toplevel, xdg_surface, then
        // wl_surface, and the wm_base only after its surfaces.
        xdg_toplevel_destroy(toplevel);
        xdg_surface_destroy(shellSurface);
        wl_surface_destroy(surface);
    }
    // Reached after a failed roundtrip too, when either global may have been bound without the
    // other.
    if (probe.wmBase) xdg_wm_base_destroy(probe.wmBase);
    if (probe.compositor) wl_compositor_destroy(probe.compositor);
    // Destroying only buffers requests; the flush sends them now, so that the compositor drops the
    // probe without waiting for later traffic.
    wl_display_flush(display);
    return probe.bounds;
}

#else

std::optional<QSize> compositorWindowBounds() { return std::nullopt; }
std::optional<QSize> windowBoundsOf(wl_display*) { return std::nullopt; }

#endif

}  // namespace tessary
