/*
 * Checks windowBoundsOf against a small Wayland compositor living in the test process. The test
 * thread plays the client over a socket pair, while a second thread dispatches its requests to
 * static handlers, which find their FakeCompositor through the resource's user data. A commit
 * leads to a configure, directly or after a ping and its pong, as the Answer says. The handlers
 * write the log without a lock, so a test calls stop(), which joins the thread, before it reads
 * anything back.
 */
#include "app/qt/xdg_window_bounds.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <wayland-client.h>
#include <wayland-server.h>
#include <xdg-shell-server-protocol.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tessary {
namespace {

// How a compositor answers a new toplevel.
struct Answer {
    // The xdg_wm_base version advertised, not necessarily the one bound. The configure_bounds
    // event exists from version 4 on.
    std::uint32_t wmBaseVersion = 4;
    // When false, a commit is logged but gets no reply at all, not even a ping.
    bool configures = true;
    bool pingsFirst = false;  // and configures only once answered
    // Width and height. Without a value no bounds event is sent, whereas a pair of zeros is sent
    // as it is.
    std::optional<std::pair<int, int>> bounds;
};

// A compositor of the test's own on one end of a socket pair, run on a
// thread of its own: wl_compositor and xdg_wm_base, with only the requests
// the window's question needs, and a log of what the client asked.
class FakeCompositor {
public:
    explicit FakeCompositor(const Answer& answer) : answer_(answer), server_(wl_display_create()) {
        // Both globals carry `this` as their data, from which the bind handlers reach this object.
        wl_global_create(server_, &wl_compositor_interface, 4, this, bindCompositor);
        wl_global_create(server_, &xdg_wm_base_interface, int(answer.wmBaseVersion), this,
                         bindWmBase);
        int ends[2];
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        // Handing over connected ends directly needs neither a named socket nor a compositor
        // running on the machine.
        wl_client_create(server_, ends[0]);
        client_ = wl_display_connect_to_fd(ends[1]);
        // Started last, when the globals and the connection are ready: from here until the join
        // only this thread touches the server side.
        thread_ = std::thread([this] {
            wl_event_loop* loop = wl_display_get_event_loop(server_);
            while (!stopping_) {
                // Waits at most 5 ms, so that stopping_ is looked at again even when the client is
                // silent.
                wl_event_loop_dispatch(loop, 5);
                // Events sent by the handlers are only queued; without this flush a client waiting
                // for its configure might never get it.
                wl_display_flush_clients(server_);
            }
        });
    }
    ~FakeCompositor() {
        // The thread must be gone before the display it dispatches is destroyed. After an explicit
        // stop() this does nothing.
        stop();
        wl_display_disconnect(client_);
        wl_display_destroy(server_);
    }

    wl_display* client() const { return client_; }
    // Lets the compositor take in all the client sent, and stops it; then
    // the log can be read.
    void stop() {
        if (!thread_.joinable()) return;
        // Requests are handled in order, so once this returns, the destroy requests sent before it
        // are in the log. It needs the thread still running: with stopping_ set first, the reply
        // might never come.
        wl_display_roundtrip(client_);
        stopping_ = true;
        thread_.join();
    }
    // Refers to the very vector the handlers append to, hence readable only after stop().
    const std::vector<std::string>& log() const { return log_; }
    std::uint32_t boundWmBaseVersion() const { return boundWmBase_; }

private:
    // Works for each kind of resource here, since all of them get the FakeCompositor as their user
    // data.
    static FakeCompositor& of(wl_resource* resource) {
        return *static_cast<FakeCompositor*>(wl_resource_get_user_data(resource));
    }
    static void destroyed(wl_resource* resource, const char* what) {
        // Logged first, because the user data is reached through the resource that the next call
        // frees.
        of(resource).log_.push_back(std::string(what) + " destroyed");
        wl_resource_destroy(resource);
    }

    static void bindCompositor(wl_client* client, void* data, std::uint32_t version,
                               std::uint32_t id) {
        // Static because libwayland keeps the pointer to this table rather than a copy. The word
        // `struct` is needed, as the same name also denotes the interface description passed to
        // wl_resource_create. Requests not filled in stay null, so the client may send only those
        // that are.
        static const struct wl_compositor_interface implementation = [] {
            struct wl_compositor_interface each {};
            each.create_surface = createSurface;
            return each;
        }();
        wl_resource* resource = wl_resource_create(client, &wl_compositor_interface, int(version), id);
        wl_resource_set_implementation(resource, &implementation, data, nullptr);
    }
    static void createSurface(wl_client* client, wl_resource* compositor, std::uint32_t id) {
        static const struct wl_surface_interface implementation = [] {
            struct wl_surface_interface each {};
            each.destroy = [](wl_client*, wl_resource* r) { destroyed(r, "wl_surface"); };
            each.commit = [](wl_client*, wl_resource* r) { of(r).committed(); };
            return each;
        }();
        wl_resource* surface = wl_resource_create(client, &wl_surface_interface,
                                                  wl_resource_get_version(compositor), id);
        wl_resource_set_implementation(surface, &implementation, &of(compositor), nullptr);
    }

    static void bindWmBase(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
        static const struct xdg_wm_base_interface implementation = [] {
            struct xdg_wm_base_interface each {};
            each.destroy = [](wl_client*, wl_resource* r) { destroyed(r, "xdg_wm_base"); };
            each.get_xdg_surface = getXdgSurface;
            each.pong = [](wl_client*, wl_resource* r, std::uint32_t) { of(r).ponged(); };
            return each;
        }();
        auto& self = *static_cast<FakeCompositor*>(data);
        // The version the client asked for in its bind, which may be lower than the one
        // advertised.
        self.boundWmBase_ = version;
        self.wmBase_ = wl_resource_create(client, &xdg_wm_base_interface, int(version), id);
        wl_resource_set_implementation(self.wmBase_, &implementation, data, nullptr);
    }
    static void getXdgSurface(wl_client* client, wl_resource* wmBase, std::uint32_t id,
                              wl_resource*) {
        static const struct xdg_surface_interface implementation = [] {
            struct xdg_surface_interface each {};
            each.destroy = [](wl_client*, wl_resource* r) { destroyed(r, "xdg_surface"); };
            each.get_toplevel = getToplevel;
            return each;
        }();
        auto& self = of(wmBase);
        // Only the latest xdg_surface and toplevel are remembered, so one compositor serves one
        // window at a time.
        self.xdgSurface_ =
            wl_resource_create(client, &xdg_surface_interface, wl_resource_get_version(wmBase), id);
        wl_resource_set_implementation(self.xdgSurface_, &implementation, &self, nullptr);
    }
    static void getToplevel(wl_client* client, wl_resource* xdgSurface, std::uint32_t id) {
        static const struct xdg_toplevel_interface implementation = [] {
            struct xdg_toplevel_interface each {};
            each.destroy = [](wl_client*, wl_resource* r) { destroyed(r, "xdg_toplevel"); };
            return each;
        }();
        auto& self = of(xdgSurface);
        self.toplevel_ = wl_resource_create(client, &xdg_toplevel_interface,
                                            wl_resource_get_version(xdgSurface), id);
        wl_resource_set_implementation(self.toplevel_, &implementation, &self, nullptr);
    }

    void committed() {
        log_.push_back("committed");
        // A commit made before the surface has a toplevel is logged but not answered.
        if (!toplevel_ || !answer_.configures) return;
        if (answer_.pingsFirst)
            xdg_wm_base_send_ping(wmBase_, 7);
        else
            configure();
    }
    void ponged() {
        // The pong's serial is not compared with the ping's; any pong releases the configure.
        log_.push_back("ponged");
        configure();
    }
    void configure() {
        // The order matters: bounds go before the toplevel's configure, and the xdg_surface's
        // configure closes the group, telling the client that the state is complete.
        if (answer_.bounds)
            xdg_toplevel_send_configure_bounds(toplevel_, answer_.bounds->first,
                                               answer_.bounds->second);
        wl_array states;
        wl_array_init(&states);
        // A size of 0 x 0 leaves the choice to the client. The empty states array has allocated
        // nothing, so it needs no release.
        xdg_toplevel_send_configure(toplevel_, 0, 0, &states);
        xdg_surface_send_configure(xdgSurface_, 1);
    }

    Answer answer_;
    wl_display* server_;
    wl_display* client_ = nullptr;
    // Declared ahead of members it uses, which is sound because it starts only in the
    // constructor's body, after all of them are initialised.
    std::thread thread_;
    std::atomic<bool> stopping_ = false;
    std::vector<std::string> log_;
    // Stays 0 when the client never binds xdg_wm_base.
    std::uint32_t boundWmBase_ = 0;
    wl_resource* wmBase_ = nullptr;
    wl_resource* xdgSurface_ = nullptr;
    wl_resource* toplevel_ = nullptr;
};

// The whole log of a probe without a ping, compared entry by entry: one commit, then each object
// destroyed before the one it was made from. A second commit or another order fails.
const std::vector<std::string> kProbedAndCleared{"committed",          "xdg_toplevel destroyed",
                                                 "xdg_surface destroyed", "wl_surface destroyed",
                                                 "xdg_wm_base destroyed"};

// GNOME and KDE send bounds, sway none; a compositor may ping first, and one
// older than the bounds is not asked at all. Whatever the answer, the
// window that was never shown is taken down in the protocol's order.
TEST(XdgWindowBoundsTest, ReadsTheBoundsOfAToplevelNeverShown) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<QSize> expected;
        std::uint32_t boundVersion;
        std::vector<std::string> log;
    };
    std::vector<std::string> pinged = kProbedAndCleared;
    // The pong falls between the commit and the teardown, so it goes in at index 1.
    pinged.insert(pinged.begin() + 1, "ponged");
    // Each Answer lists version, configures, pingsFirst and bounds. In the last case version 3 is
    // advertised and the client must not even bind it: the bound version stays 0 and the log
    // empty.
    const Case cases[] = {
        {"GNOME: the screen less its top bar", {4, true, false, std::pair{1366, 736}},
         QSize(1366, 736), 4, kProbedAndCleared},
        {"pings before it configures", {4, true, true, std::pair{1920, 1048}}, QSize(1920, 1048), 4,
         pinged},
        // Debian 12's xdg-shell knows version 5, Debian 13's 7.
        {"as new as this xdg-shell: bound at no more than 5",
         {std::uint32_t(xdg_wm_base_interface.version), true, false, std::pair{1280, 800}},
         QSize(1280, 800), 5, kProbedAndCleared},
        {"sway: no bounds", {4, true, false, std::nullopt}, std::nullopt, 4, kProbedAndCleared},
        {"bounds unknown (0 x 0)", {4, true, false, std::pair{0, 0}}, std::nullopt, 4,
         kProbedAndCleared},
        {"too old for bounds: nothing asked", {3, true, false, std::nullopt}, std::nullopt, 0, {}},
    };
    for (const Case& c : cases) {
        // A new compositor for each case, so log and bound version start afresh.
        FakeCompositor compositor(c.answer);
        // Blocks this thread while the compositor's own thread answers.
        EXPECT_EQ(windowBoundsOf(compositor.client()), c.expected) << c.name;
        compositor.stop();
        EXPECT_EQ(compositor.boundWmBaseVersion(), c.boundVersion) << c.name;
        EXPECT_EQ(compositor.log(), c.log) << c.name;
    }
}

// A compositor that never configures the window costs the start a moment,
// not for ever (a wait without end fails the test by its time limit).
TEST(XdgWindowBoundsTest, GivesUpOnACompositorThatNeverConfigures) {
    // The bounds are given but never sent, since committed() returns before configure(); a result
    // other than nullopt could not have come from the compositor.
    FakeCompositor compositor({4, false, false, std::pair{1366, 736}});
    EXPECT_EQ(windowBoundsOf(compositor.client()), std::nullopt);
    compositor.stop();
    // Giving up must leave the same log as an answered probe: one commit and a full teardown.
    EXPECT_EQ(compositor.log(), kProbedAndCleared);
}

}  // namespace
}  // namespace tessary
