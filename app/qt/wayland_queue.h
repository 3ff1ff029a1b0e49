#pragma once

#include <wayland-client.h>

#include <chrono>
#include <functional>

namespace tessary {

// Qt's own connection to the Wayland compositor; null outside Wayland, or
// where this Qt doesn't hand it out.
wl_display* qtWaylandDisplay();

// How long the compositor is given to answer what is asked on a queue of the
// program's own before the window is shown: one that never does must not
// hold the start up.
constexpr std::chrono::milliseconds kWaylandPatience{500};

// A queue of the program's own on Qt's connection. Qt never dispatches it:
// the objects made through its registry are answered only here, and Qt's
// own objects never see their events. Whatever was made through the
// registry is destroyed before the queue.
class WaylandQueue {
public:
    explicit WaylandQueue(wl_display* display);
    ~WaylandQueue();
    WaylandQueue(const WaylandQueue&) = delete;
    WaylandQueue& operator=(const WaylandQueue&) = delete;

    wl_registry* registry() const { return registry_; }
    // Dispatches this queue's events until `done`; false where the
    // connection failed or `patience` ran out first.
    bool dispatchUntil(const std::function<bool()>& done,
                       std::chrono::milliseconds patience = kWaylandPatience);
    // Waits until the compositor has answered all that was asked so far.
    bool roundtrip(std::chrono::milliseconds patience = kWaylandPatience);

private:
    wl_display* display_;
    wl_event_queue* queue_;
    wl_display* wrapper_;  // the display's requests, answered on this queue
    wl_registry* registry_;
};

}  // namespace tessary
