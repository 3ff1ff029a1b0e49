#include "app/finding/finder.h"

#include "tools/detect/face_finder.h"
#include "tools/detect/text_finder.h"

namespace tessary {

namespace {

FindOutcome outcomeOf(const Findings& findings) {
    FindOutcome outcome{{}, findings.error};
    for (const FoundBox& found : findings.boxes) outcome.boxes.push_back(found.box);
    return outcome;
}

class DetectFinder : public Finder {
public:
    FindOutcome findFaces(const Image& picture) const override {
        return outcomeOf(tessary::findFaces(picture));
    }
    FindOutcome findText(const Image& picture, const TextPattern& pattern) const override {
        return outcomeOf(tessary::findText(picture, pattern));
    }
};

}  // namespace

std::shared_ptr<const Finder> makeFinder() { return std::make_shared<DetectFinder>(); }

}  // namespace tessary
