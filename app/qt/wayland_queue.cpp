/*
 * Puts a separate event queue on Qt's Wayland connection and waits on it with a time limit. The
 * constructor assigns the queue to a wrapper of the display, and the registry and sync callbacks
 * made from that wrapper inherit it. roundtrip() sends a sync and lets dispatchUntil() run the
 * queue until its callback has fired.
 */
#include "app/qt/wayland_queue.h"

#include <poll.h>

#include <QGuiApplication>
#include <QtGlobal>
#include <cerrno>
#include <cstdint>

#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0) && TESSARY_QT_PLATFORM_NATIVE_INTERFACE
#include <qpa/qplatformnativeinterface.h>
#endif

namespace tessary {

wl_display* qtWaylandDisplay() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const auto* wayland = qGuiApp->nativeInterface<QNativeInterface::QWaylandApplication>();
    return wayland ? wayland->display() : nullptr;
#elif TESSARY_QT_PLATFORM_NATIVE_INTERFACE
    // Qt 6.4 has no public way to it, only its platform's native resources.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return nullptr;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"))
                  : nullptr;
#else
    return nullptr;
#endif
}

WaylandQueue::WaylandQueue(wl_display* display)
    : display_(display),
      queue_(wl_display_create_queue(display)),
      wrapper_(static_cast<wl_display*>(wl_proxy_create_wrapper(display))) {
    // Set on the wrapper, because setting it on the display itself would change the queue for Qt
    // as well. It comes before the registry is made, so that none of the registry's events can
    // land in Qt's queue.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper_), queue_);
    registry_ = wl_display_get_registry(wrapper_);
}

WaylandQueue::~WaylandQueue() {
    // The queue goes last: proxies still attached to it must be gone first.
    wl_registry_destroy(registry_);
    wl_proxy_wrapper_destroy(wrapper_);
    wl_event_queue_destroy(queue_);
}

// libwayland's own dispatch waits without end; this one reads the
// connection as it does, through prepare and read, so that Qt's thread
// reading the same connection meanwhile still gets its own events.
bool WaylandQueue::dispatchUntil(const std::function<bool()>& done,
                                 std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole loop, so neither retries nor interrupted polls renew the
    // patience: after 200 of 500 ms, the next poll gets 300.
    const Clock::time_point deadline = Clock::now() + patience;
    while (!done()) {
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return false;
        if (done()) break;
        // Events came in meanwhile: they are dispatched first.
        if (wl_display_prepare_read_queue(display_, queue_) != 0) continue;
        // Requests still buffered must go out before the wait, or the compositor would never see
        // the question.
        wl_display_flush(display_);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd connection{wl_display_get_fd(display_), POLLIN, 0};
        // A spent deadline counts as a timeout without polling; a negative timeout would make poll
        // wait forever.
        const int ready = left > 0 ? poll(&connection, 1, int(left)) : 0;
        if (ready <= 0) {
            // A prepared read must be either read or cancelled, else other threads reading the
            // connection would hang. A signal only goes round again with the time left.
            wl_display_cancel_read(display_);
            if (ready < 0 && errno == EINTR) continue;
            return false;
        }
        if (wl_display_read_events(display_) < 0) return false;
    }
    return true;
}

bool WaylandQueue::roundtrip(std::chrono::milliseconds patience) {
    bool answered = false;
    static const wl_callback_listener listener{
        [](void* data, wl_callback*, std::uint32_t) { *static_cast<bool*>(data) = true; }};
    // The compositor handles requests in order, so the answer to this one shows that those sent
    // before it have been handled.
    wl_callback* callback = wl_display_sync(wrapper_);
    wl_callback_add_listener(callback, &listener, &answered);
    const bool ok = dispatchUntil([&answered] { return answered; }, patience);
    // Destroyed after a timeout too, because its listener data points at the local `answered`.
    wl_callback_destroy(callback);
    return ok;
}

}  // namespace tessary
