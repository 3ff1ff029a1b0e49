#pragma once

#include "app/shell.h"

namespace tessary {

// Whether a command would act now, for menus that grey out what wouldn't.
// Undo is unavailable after an edit too large to keep, as before the first.
bool commandAvailable(const Shell& shell, int commandId);

}  // namespace tessary
