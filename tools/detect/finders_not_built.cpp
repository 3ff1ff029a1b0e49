// The finders of a build made without Tesseract and dlib: they say so.
#include "tools/detect/face_finder.h"
#include "tools/detect/finders_built.h"
#include "tools/detect/text_finder.h"

namespace tessary {

Findings findText(const Image&, const TextPattern&) { return {{}, kFindersNotBuilt}; }

Findings findFaces(const Image&) { return {{}, kFindersNotBuilt}; }

}  // namespace tessary
