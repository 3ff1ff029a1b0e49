#pragma once

#include "app/commands/app_event.h"
#include "app/shell/shell.h"

namespace tessary {

// Runs the handler that owns the event, to completion. Events and command ids
// that nothing handles are dropped silently.
void dispatchEvent(Shell& shell, const AppEvent& event);

}  // namespace tessary
