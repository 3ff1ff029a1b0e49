#include "tools/detect/face_finder.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>

#include "tools/detect/gray_plane.h"

namespace tessary {

namespace {

// The detector looks through a window of 80 pixels, so a face needs some 80
// pixels at the searched size. Pictures are searched enlarged twice while
// that stays within this many pixels (faces down to some 40 pixels), else as
// they are (a 12-megapixel photo: faces down to some 80 pixels), else
// reduced to it; the search is split among the processor's cores.
constexpr std::int64_t kSearchAtMost = 12'600'000;

// The search is split into strips overlapping by this many plane pixels,
// each keeping the faces whose middle lies in its own part: a face up to
// this size lies whole in the strip that keeps it. Larger faces are found
// by a second search of the whole picture reduced kCoarseFactor times.
constexpr int kStripOverlap = 400;
constexpr int kCoarseFactor = 5;

// A face cut by the picture's edge is half a face to the detector. The
// searched plane is mirrored out beyond each edge, which makes the half a
// whole, symmetric face again; the box found is then clipped to the
// picture. The fine search mirrors enough for the faces it is meant for;
// the coarse one, where faces are large, a quarter of its shorter side.
constexpr int kFinePadding = 48;
// A box found mostly in the mirrored margin is a face mostly outside the
// picture, or the mirror's own invention: at least this share of it must
// lie in the picture.
constexpr double kLeastInside = 0.3;

// Two boxes overlapping more than this (intersection over union), or one
// lying mostly inside the other, are one face found twice.
constexpr double kSameFace = 0.4;
constexpr double kMostlyInside = 0.7;

int mirrored(int at, int size) {
    while (at < 0 || at >= size) at = at < 0 ? -at - 1 : 2 * size - 1 - at;
    return at;
}

// A part of a plane mirrored out by `padding` pixels beyond the plane's
// edges that lie inside it: [left, right) x [top, bottom) of the plane
// padded on every side.
struct Window {
    int left, top, right, bottom;
};

struct Found {
    double left, top, right, bottom;  // plane pixels, unpadded
    double score;
};

std::vector<Found> search(const dlib::frontal_face_detector& loaded, const GrayPlane& plane,
                          int padding, Window window, Window keep) {
    dlib::array2d<unsigned char> image(window.bottom - window.top, window.right - window.left);
    for (int y = window.top; y < window.bottom; ++y) {
        const std::uint8_t* source = plane.row(mirrored(y - padding, plane.height));
        unsigned char* target = &image[y - window.top][0];
        for (int x = window.left; x < window.right; ++x)
            target[x - window.left] = source[mirrored(x - padding, plane.width)];
    }
    dlib::frontal_face_detector detector = loaded;
    std::vector<dlib::rect_detection> detections;
    detector(image, detections);
    std::vector<Found> faces;
    for (const dlib::rect_detection& d : detections) {
        const dlib::rectangle& r = d.rect;
        const double left = r.left() + window.left, top = r.top() + window.top;
        const double right = r.right() + 1.0 + window.left, bottom = r.bottom() + 1.0 + window.top;
        const double middleX = (left + right) / 2, middleY = (top + bottom) / 2;
        if (middleX < keep.left || middleX >= keep.right || middleY < keep.top ||
            middleY >= keep.bottom)
            continue;
        const double insideWidth =
            std::min(right, double(padding + plane.width)) - std::max(left, double(padding));
        const double insideHeight =
            std::min(bottom, double(padding + plane.height)) - std::max(top, double(padding));
        if (insideWidth <= 0 || insideHeight <= 0 ||
            insideWidth * insideHeight < kLeastInside * (right - left) * (bottom - top))
            continue;
        faces.push_back({left - padding, top - padding, right - padding, bottom - padding,
                         d.detection_confidence});
    }
    return faces;
}

// The searches of one plane: strips along its longer side, one per core as
// long as each stays well above the overlap.
std::vector<std::future<std::vector<Found>>> startSearches(
    const dlib::frontal_face_detector& detector, const GrayPlane& plane, int padding, int strips) {
    const int width = plane.width + 2 * padding, height = plane.height + 2 * padding;
    const bool across = width >= height;
    const int length = across ? width : height;
    strips = std::clamp(std::min(strips, length / (3 * kStripOverlap)), 1, strips);
    std::vector<std::future<std::vector<Found>>> searches;
    for (int i = 0; i < strips; ++i) {
        const int keepFrom = length * i / strips, keepTo = length * (i + 1) / strips;
        const int from = i ? keepFrom - kStripOverlap : 0;
        const int to = i + 1 < strips ? keepTo + kStripOverlap : length;
        const Window window = across ? Window{from, 0, to, height} : Window{0, from, width, to};
        Window keep = {0, 0, width, height};
        if (i) (across ? keep.left : keep.top) = keepFrom;
        if (i + 1 < strips) (across ? keep.right : keep.bottom) = keepTo;
        searches.push_back(
            std::async(std::launch::async, search, std::cref(detector), std::cref(plane), padding,
                       window, keep));
    }
    return searches;
}

bool sameFace(const FoundBox& a, const FoundBox& b) {
    const double width = std::min(a.box.right, b.box.right) - std::max(a.box.left, b.box.left);
    const double height = std::min(a.box.bottom, b.box.bottom) - std::max(a.box.top, b.box.top);
    if (width <= 0 || height <= 0) return false;
    const double inner = width * height;
    const double areaA = double(a.box.right - a.box.left) * (a.box.bottom - a.box.top);
    const double areaB = double(b.box.right - b.box.left) * (b.box.bottom - b.box.top);
    return inner / (areaA + areaB - inner) > kSameFace || inner > kMostlyInside * std::min(areaA, areaB);
}

Findings searchWith(const Image& picture, const dlib::frontal_face_detector& detector,
                    std::stop_token stop) {
    Findings search;
    if (picture.width < 1 || picture.height < 1) return search;
    if (stop.stop_requested()) return {{}, kSearchStopped};
    try {
        const std::int64_t pixels = std::int64_t(picture.width) * picture.height;
        const int enlargement = 4 * pixels <= kSearchAtMost ? 2 : 1;
        const int reduction =
            enlargement > 1 ? 1 : reductionFor(picture.width, picture.height, kSearchAtMost);
        const GrayPlane fine = grayPlaneOf(picture, enlargement, reduction);
        const GrayPlane coarse =
            grayPlaneOf(picture, 1, std::max(1, kCoarseFactor * reduction / enlargement));
        if (stop.stop_requested()) return {{}, kSearchStopped};
        const int cores = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
        auto fineSearches = startSearches(detector, fine, kFinePadding, cores);
        auto coarseSearches =
            startSearches(detector, coarse, std::min(coarse.width, coarse.height) / 4, 1);
        auto collect = [&](const GrayPlane& plane,
                           std::vector<std::future<std::vector<Found>>>& searches) {
            const double scale = double(plane.reduction) / plane.enlargement;
            for (auto& searched : searches)
                for (const Found& f : searched.get()) {
                    const double marginX = (f.right - f.left) * scale / 5;
                    const double marginY = (f.bottom - f.top) * scale / 5;
                    search.boxes.push_back({pictureBoxOf(plane, f.left, f.top, f.right, f.bottom,
                                                         marginX, marginY, picture),
                                            {}, f.score});
                }
        };
        collect(fine, fineSearches);
        collect(coarse, coarseSearches);
        if (stop.stop_requested()) return {{}, kSearchStopped};
        std::sort(search.boxes.begin(), search.boxes.end(),
                  [](const FoundBox& a, const FoundBox& b) { return a.score > b.score; });
        std::vector<FoundBox> kept;
        for (const FoundBox& box : search.boxes)
            if (std::none_of(kept.begin(), kept.end(),
                             [&](const FoundBox& k) { return sameFace(k, box); }))
                kept.push_back(box);
        search.boxes = std::move(kept);
    } catch (const std::bad_alloc&) {
        search.boxes.clear();
        search.error = "not enough memory to look for faces";
    } catch (const std::system_error&) {
        search.boxes.clear();
        search.error = "no thread could be started to look for faces";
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
    // Each strip searches with a copy, which is cheaper than reading the
    // detector anew.
    static const dlib::frontal_face_detector shared = dlib::get_frontal_face_detector();
    return searchWith(picture, shared, stop);
}

Findings findFaces(const Image& picture, FaceDetector& detector) {
    if (!detector.loaded_) detector.loaded_ = std::make_unique<FaceDetector::Loaded>();
    return searchWith(picture, detector.loaded_->detector, {});
}

}  // namespace tessary
