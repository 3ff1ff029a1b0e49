// The finders of a build made without Tesseract and dlib: they say so.
#include "tools/detect/face_finder.h"
#include "tools/detect/finders_built.h"
#include "tools/detect/text_finder.h"

namespace tessary {

struct TextReaders::Loaded {};
TextReaders::TextReaders(int) {}
TextReaders::~TextReaders() = default;

struct FaceDetector::Loaded {};
FaceDetector::FaceDetector(int threads) : threads_(threads) {}
FaceDetector::~FaceDetector() = default;

Findings findText(const Image&, const TextPattern&, std::stop_token) { return {{}, kFindersNotBuilt}; }
Findings findText(const Image&, const TextPattern&, TextReaders&) {
    return {{}, kFindersNotBuilt};
}

Findings findFaces(const Image&, std::stop_token) { return {{}, kFindersNotBuilt}; }
Findings findFaces(const Image&, FaceDetector&) { return {{}, kFindersNotBuilt}; }

}  // namespace tessary
