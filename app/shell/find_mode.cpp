#include "app/shell/find_mode.h"

namespace tessary {

bool inFindMode(const Shell& shell) { return shell.find.active(); }

void stopSearching(Shell& shell) {
    if (!shell.find.searching) return;
    shell.find.searching = false;
    ++shell.find.latestSearch;
    shell.platform.setBusy(false);
}

void forgetFinds(Shell& shell) {
    stopSearching(shell);
    shell.find.boxes.clear();
}

}  // namespace tessary
