#include "app/shell/find_mode.h"

namespace tessary {

bool inFindMode(const Shell& shell) { return shell.find.active(); }

void stopSearching(Shell& shell) {
    if (!shell.find.searching) return;
    shell.find.searching = false;
    ++shell.find.latestSearch;
    // Its thread stops reading soon, instead of holding the processor (and
    // the program's end) for a result nobody waits for.
    shell.find.stop.request_stop();
    shell.find.stop = std::stop_source();
    shell.platform.setBusy(false);
}

void forgetFinds(Shell& shell) {
    stopSearching(shell);
    shell.find.boxes.clear();
}

}  // namespace tessary
