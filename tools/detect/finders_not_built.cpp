// The finders of a build made without Tesseract and dlib: they say so.
#include "tools/detect/face_finder.h"
#include "tools/detect/finders_built.h"
#include "tools/detect/text_finder.h"

namespace tessary {

TextSearch findText(const Image&, const TextPattern&) { return {{}, kFindersNotBuilt}; }

FaceSearch findFaces(const Image&) { return {{}, kFindersNotBuilt}; }

}  // namespace tessary
