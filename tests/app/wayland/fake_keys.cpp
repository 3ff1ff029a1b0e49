// A keyboard for the real-window tests under KWin, which offers no virtual
// keyboard: its fake input, pressed by lines read from standard input, each
// answered with "ok" once the compositor has taken it.
//
//   fake_keys
// then each line is a chord of Linux key codes ("29 13" for Ctrl+=): the
// keys are pressed in that order and released in the opposite one.
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "fake-input-client-protocol.h"

namespace {

// The version that brought keys.
constexpr std::uint32_t kKeysVersion = 4;

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* input = static_cast<org_kde_kwin_fake_input**>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        version >= kKeysVersion)
        *input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeysVersion));
}

void withdraw(void*, wl_registry*, std::uint32_t) {}

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake_keys: no Wayland compositor to connect to\n");
        return 1;
    }
    org_kde_kwin_fake_input* input = nullptr;
    static const wl_registry_listener listener{announce, withdraw};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &input);
    wl_display_roundtrip(display);
    if (!input) {
        std::fprintf(stderr, "fake_keys: the compositor offers no fake keyboard\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(input, "Tessary's tests", "to press the window's keys");

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::vector<std::uint32_t> keys;
        for (std::uint32_t key = 0; words >> key;) keys.push_back(key);
        if (keys.empty() || !words.eof()) {
            std::fprintf(stderr, "fake_keys: not a chord of key codes: '%s'\n", line.c_str());
            return 2;
        }
        for (std::uint32_t key : keys)
            org_kde_kwin_fake_input_keyboard_key(input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
            org_kde_kwin_fake_input_keyboard_key(input, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "fake_keys: the compositor went away\n");
            return 1;
        }
        std::cout << "ok" << std::endl;
    }
    // Only the client's side goes: the protocol's destroy request came with
    // version 5, and sending it over the version 4 bound here is an error.
    wl_proxy_destroy(reinterpret_cast<wl_proxy*>(input));
    wl_display_disconnect(display);
    return 0;
}
