#include "tools/detect/finders_built.h"

namespace tessary {

const char kFindersNotBuilt[] = "built without text and face finding (Tesseract and dlib)";

bool findersBuilt() {
#ifdef TESSARY_FINDERS_BUILT
    return true;
#else
    return false;
#endif
}

}  // namespace tessary
