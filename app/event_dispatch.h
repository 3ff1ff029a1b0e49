#pragma once

#include "app/app_event.h"
#include "app/shell.h"

namespace tessary {

// Runs the handler that owns the event, to completion. Events and command ids
// that nothing handles are dropped silently.
void dispatchEvent(Shell& shell, const AppEvent& event);

// Quit, Escape and closing the window: frees the pictures and ends the
// program with exit code 0. Nothing is asked and unsaved changes are lost.
void shutdown(Shell& shell);

}  // namespace tessary
