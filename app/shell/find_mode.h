#pragma once

#include "app/shell/shell.h"

namespace tessary {

// Whether the find mode is on: a search runs or its boxes are shown. Left
// clicks then toggle boxes, and the brush neither paints nor shows its frame.
bool inFindMode(const Shell& shell);

// Lets a running search go: its result will be dropped when it comes, and the
// pointer stops showing that something runs.
void stopSearching(Shell& shell);

// The picture was replaced: its boxes, and the result of any search still
// running, no longer apply. The caller repaints.
void forgetFinds(Shell& shell);

}  // namespace tessary
