// A mouse for the real-window tests in a Wayland session: a virtual pointer
// of the compositor's seat, moved and pressed by lines read from standard
// input, each answered with "ok" once the compositor has taken it.
//
//   virtual_pointer WIDTH HEIGHT
// WIDTH x HEIGHT is the output layout's size in logical pixels; then
//   move X Y    puts the pointer at (X, Y) there (fractions allowed)
//   down, up    presses or releases the left button
//
//   virtual_pointer --offers INTERFACE
// ends with 0 if the compositor offers the global INTERFACE, else with 1.
#include <wayland-client.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "virtual-pointer-client-protocol.h"

namespace {

// linux/input-event-codes.h's BTN_LEFT; wl_pointer's button states.
constexpr std::uint32_t kLeftButton = 0x110;
// Positions go to the compositor as fractions of the layout, in steps this
// fine, so a fractional scale's device pixels can be hit.
constexpr double kSubpixels = 256;

struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
    const char* wanted = nullptr;
    bool offered = false;
};

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/) {
    auto* globals = static_cast<Globals*>(data);
    if (globals->wanted && std::strcmp(interface, globals->wanted) == 0) globals->offered = true;
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

std::uint32_t now() {
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: virtual_pointer WIDTH HEIGHT | --offers INTERFACE\n");
        return 2;
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no Wayland compositor to connect to\n");
        return 1;
    }
    Globals globals;
    const bool asking = std::strcmp(argv[1], "--offers") == 0;
    if (asking) globals.wanted = argv[2];
    static const wl_registry_listener listener{announce, withdraw};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &globals);
    wl_display_roundtrip(display);
    if (asking) {
        wl_display_disconnect(display);
        return globals.offered ? 0 : 1;
    }
    const double width = std::atof(argv[1]), height = std::atof(argv[2]);
    if (!globals.pointers) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no virtual pointers\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    const auto extentX = std::uint32_t(std::lround(width * kSubpixels));
    const auto extentY = std::uint32_t(std::lround(height * kSubpixels));

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string verb;
        words >> verb;
        if (verb == "move") {
            double x = 0, y = 0;
            words >> x >> y;
            zwlr_virtual_pointer_v1_motion_absolute(
                pointer, now(), std::uint32_t(std::lround(x * kSubpixels)),
                std::uint32_t(std::lround(y * kSubpixels)), extentX, extentY);
        } else if (verb == "down" || verb == "up") {
            zwlr_virtual_pointer_v1_button(pointer, now(), kLeftButton,
                                           verb == "down" ? WL_POINTER_BUTTON_STATE_PRESSED
                                                          : WL_POINTER_BUTTON_STATE_RELEASED);
        } else {
            std::fprintf(stderr, "virtual_pointer: unknown command '%s'\n", line.c_str());
            return 2;
        }
        zwlr_virtual_pointer_v1_frame(pointer);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "virtual_pointer: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
