/*
 * One macro settles at compile time whether the finders exist; the error texts are defined
 * whichever way it goes.
 */
#include "tools/detect/finders_built.h"

#include "tools/detect/findings.h"

namespace tessary {

const char kSearchStopped[] = "the search was stopped";

const char kFindersNotBuilt[] = "built without text and face finding (Tesseract and dlib)";

bool findersBuilt() {
#ifdef TESSARY_FINDERS_BUILT
    return true;
#else
    return false;
#endif
}

}  // namespace tessary
