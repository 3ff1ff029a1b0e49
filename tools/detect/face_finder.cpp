#include "tools/detect/face_finder.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <functional>
#include <new>
#include <optional>

#include "tools/detect/gray_plane.h"

namespace tessary {

namespace {

// The detector looks through a window of 80 pixels, so a face needs some 80
// pixels at the searched size. Small pictures are searched enlarged twice,
// to find faces down to 40 pixels across; pictures above this many pixels
// are reduced, which keeps a 12-megapixel photo well under 2 seconds and
// still finds its faces down to a twelfth of its height.
constexpr std::int64_t kEnlargeUpTo = 1000 * 750;
constexpr std::int64_t kSearchAtMost = 2'500'000;

Findings searchWith(const Image& picture,
                    const std::function<dlib::frontal_face_detector&()>& detectorFor,
                    std::stop_token stop) {
    Findings search;
    if (picture.width < 1 || picture.height < 1) return search;
    if (stop.stop_requested()) return {{}, kSearchStopped};
    try {
        const std::int64_t pixels = std::int64_t(picture.width) * picture.height;
        const GrayPlane plane =
            pixels <= kEnlargeUpTo
                ? grayPlaneOf(picture, 2, 1)
                : grayPlaneOf(picture, 1, reductionFor(picture.width, picture.height, kSearchAtMost));
        dlib::array2d<unsigned char> image(plane.height, plane.width);
        for (int y = 0; y < plane.height; ++y)
            std::copy_n(plane.row(y), plane.width, &image[y][0]);
        if (stop.stop_requested()) return {{}, kSearchStopped};
        std::vector<dlib::rect_detection> found;
        detectorFor()(image, found);
        if (stop.stop_requested()) return {{}, kSearchStopped};
        for (const dlib::rect_detection& face : found) {
            const dlib::rectangle& r = face.rect;
            const double scale = double(plane.reduction) / plane.enlargement;
            const double marginX = (r.width() * scale) / 5;
            const double marginY = (r.height() * scale) / 5;
            search.boxes.push_back({pictureBoxOf(plane, r.left(), r.top(), r.right() + 1.0,
                                                 r.bottom() + 1.0, marginX, marginY, picture),
                                    {}, face.detection_confidence});
        }
        std::sort(search.boxes.begin(), search.boxes.end(),
                  [](const FoundBox& a, const FoundBox& b) { return a.score > b.score; });
    } catch (const std::bad_alloc&) {
        search.boxes.clear();
        search.error = "not enough memory to look for faces";
    }
    return search;
}

}  // namespace

struct FaceDetector::Loaded {
    dlib::frontal_face_detector detector = dlib::get_frontal_face_detector();
};

FaceDetector::FaceDetector() = default;
FaceDetector::~FaceDetector() = default;

Findings findFaces(const Image& picture, std::stop_token stop) {
    std::optional<dlib::frontal_face_detector> detector;
    return searchWith(
        picture,
        [&]() -> dlib::frontal_face_detector& {
            return detector.emplace(dlib::get_frontal_face_detector());
        },
        stop);
}

Findings findFaces(const Image& picture, FaceDetector& detector) {
    return searchWith(picture, [&]() -> dlib::frontal_face_detector& {
        if (!detector.loaded_) detector.loaded_ = std::make_unique<FaceDetector::Loaded>();
        return detector.loaded_->detector;
    }, {});
}

}  // namespace tessary
