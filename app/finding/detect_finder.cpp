/*
 * Adapts the detection tools' free functions to the Finder interface: each search runs in the
 * caller's thread, and outcomeOf keeps only the rectangle of each find and the error text.
 */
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
    FindOutcome findFaces(const Image& picture, std::stop_token stop) const override {
        // Unqualified, the name would find this member and call itself without end.
        return outcomeOf(tessary::findFaces(picture, stop));
    }
    FindOutcome findText(const Image& picture, const TextPattern& pattern,
                         std::stop_token stop) const override {
        return outcomeOf(tessary::findText(picture, pattern, stop));
    }
};

}  // namespace

std::shared_ptr<const Finder> makeFinder() { return std::make_shared<DetectFinder>(); }

}  // namespace tessary
