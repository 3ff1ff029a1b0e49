#pragma once

#include <string>

#include "tools/tool_state.h"

namespace tessary {

// Everything the handlers share: the tools' state and what only the window
// knows of. It lives for the whole run and is touched only on the thread that
// handles events.
struct AppState : ToolState {
    std::string currentPath;  // last picture opened successfully; Save writes there
    std::string baseTitle = "Tessary 0.9a";
};

}  // namespace tessary
