#include "tools/detect/finders_built.h"

namespace tessary {

const char kFindersNotBuilt[] = "this build of Tessary has no text or face finding";

bool findersBuilt() {
#ifdef TESSARY_FINDERS_BUILT
    return true;
#else
    return false;
#endif
}

}  // namespace tessary
