#include "tools/detect/face_finder.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <stop_token>
#include <system_error>
#include <thread>

#include "tools/detect/background_search.h"
#include "tools/detect/gray_plane.h"

namespace tessary {

namespace {

// The detector looks through a window of 80 pixels, so a face needs some 80
// pixels at the searched size. Pictures are searched enlarged twice while
// that stays within this many pixels (up to a 12-megapixel photo: faces down
// to some 40 pixels, as in a crowd), else as they are (faces down to some 80
// pixels), else reduced to it; the search is split into strips that the
// processor's cores share. The time goes with the pixels searched: a
// 12-megapixel photo takes some 1.5 seconds on four cores, against 0.6
// searched as it is. Enlarging three times would find faces of some 30
// pixels too, but small pictures would take twice as long again.
constexpr std::int64_t kSearchAtMost = 50'400'000;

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

// The detector, taken apart so that a search can be stopped between the
// scales of its image pyramid: dlib's own call scans every scale before it
// returns, a third of a second and more on a strip of a large photo.
struct ScaleSearch {
    using Scanner = dlib::frontal_face_detector::image_scanner_type;

    explicit ScaleSearch(const dlib::frontal_face_detector& detector)
        : overlaps(detector.get_overlap_tester()) {
        scanner.copy_configuration(detector.get_scanner());
        for (unsigned long i = 0; i < detector.num_detectors(); ++i) {
            filters.push_back(scanner.build_fhog_filterbank(detector.get_w(i)));
            thresholds.push_back(detector.get_w(i)(scanner.get_num_dimensions()));
        }
    }

    Scanner scanner;  // its settings; each search loads a copy with one scale at a time
    dlib::test_box_overlap overlaps;
    std::vector<Scanner::fhog_filterbank> filters;
    std::vector<double> thresholds;
};

// What dlib's detector finds in `image`, the same boxes its own call gives
// (the scales made and scanned alike, the same suppression of overlapping
// finds), or nothing once `stop` is requested.
std::vector<dlib::rect_detection> detect(const ScaleSearch& loaded,
                                         const dlib::array2d<unsigned char>& image,
                                         std::stop_token stop) {
    ScaleSearch::Scanner scanner;
    scanner.copy_configuration(loaded.scanner);
    scanner.set_max_pyramid_levels(1);
    // Kept per detector, scales in order, as dlib gathers them before sorting.
    std::vector<std::vector<dlib::rect_detection>> found(loaded.filters.size());
    std::vector<std::pair<double, dlib::rectangle>> hits;
    dlib::pyramid_down<6> pyramid;
    dlib::array2d<unsigned char> smaller, scaled;
    const dlib::array2d<unsigned char>* level = &image;
    dlib::rectangle size = dlib::get_rect(image);
    for (unsigned int scale = 0;; ++scale) {
        if (stop.stop_requested()) return {};
        scanner.load(*level);
        for (std::size_t i = 0; i < loaded.filters.size(); ++i) {
            scanner.detect(loaded.filters[i], hits, loaded.thresholds[i]);
            for (const auto& [score, rect] : hits) {
                dlib::rect_detection d;
                d.detection_confidence = score - loaded.thresholds[i];
                d.weight_index = i;
                d.rect = pyramid.rect_up(rect, scale);
                found[i].push_back(d);
            }
        }
        size = pyramid.rect_down(size);
        if (size.width() < loaded.scanner.get_min_pyramid_layer_width() ||
            size.height() < loaded.scanner.get_min_pyramid_layer_height())
            break;
        pyramid(*level, scaled);
        dlib::swap(scaled, smaller);
        level = &smaller;
    }
    std::vector<dlib::rect_detection> all;
    for (const auto& one : found) all.insert(all.end(), one.begin(), one.end());
    if (loaded.filters.size() > 1) std::sort(all.rbegin(), all.rend());
    std::vector<dlib::rect_detection> kept;
    for (const dlib::rect_detection& d : all)
        if (std::none_of(kept.begin(), kept.end(), [&](const dlib::rect_detection& k) {
                return loaded.overlaps(k.rect, d.rect);
            }))
            kept.push_back(d);
    return kept;
}

std::vector<Found> search(const ScaleSearch& loaded, const GrayPlane& plane, int padding,
                          Window window, Window keep, std::stop_token stop) {
    dlib::array2d<unsigned char> image(window.bottom - window.top, window.right - window.left);
    for (int y = window.top; y < window.bottom; ++y) {
        const std::uint8_t* source = plane.row(mirrored(y - padding, plane.height));
        unsigned char* target = &image[y - window.top][0];
        for (int x = window.left; x < window.right; ++x)
            target[x - window.left] = source[mirrored(x - padding, plane.width)];
    }
    std::vector<Found> faces;
    for (const dlib::rect_detection& d : detect(loaded, image, stop)) {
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

// A plane is cut into at most this many strips, whatever the threads that
// search them: the boxes found, which depend on where the strips are cut,
// are then the same with one thread as with four, in a batch of any width
// and on a machine of any size.
constexpr int kStrips = 4;

// The searches of one plane: strips along its longer side, as many as stay
// well above the overlap, searched `threads` at a time. Each strip's faces
// are kept in its own place, so that they are taken in strip order however
// the threads share the strips.
class PlaneSearch {
public:
    PlaneSearch(const ScaleSearch& detector, const GrayPlane& plane, int padding, int strips,
                int threads, std::stop_token stop) {
        const int width = plane.width + 2 * padding, height = plane.height + 2 * padding;
        const bool across = width >= height;
        const int length = across ? width : height;
        strips = std::clamp(std::min(strips, length / (3 * kStripOverlap)), 1, strips);
        std::vector<std::pair<Window, Window>> parts;  // what each strip reads, and keeps
        for (int i = 0; i < strips; ++i) {
            const int keepFrom = length * i / strips, keepTo = length * (i + 1) / strips;
            const int from = i ? keepFrom - kStripOverlap : 0;
            const int to = i + 1 < strips ? keepTo + kStripOverlap : length;
            const Window window = across ? Window{from, 0, to, height} : Window{0, from, width, to};
            Window keep = {0, 0, width, height};
            if (i) (across ? keep.left : keep.top) = keepFrom;
            if (i + 1 < strips) (across ? keep.right : keep.bottom) = keepTo;
            parts.push_back({window, keep});
        }
        found_.resize(parts.size());
        threads = std::clamp(threads, 1, strips);
        for (int t = 0; t < threads; ++t)
            running_.push_back(std::async(std::launch::async, [=, this, &detector, &plane] {
                for (std::size_t i = std::size_t(t); i < parts.size(); i += std::size_t(threads))
                    found_[i] = search(detector, plane, padding, parts[i].first, parts[i].second,
                                       stop);
            }));
    }

    // The faces of every strip, in strip order, once all are searched.
    std::vector<Found> faces() {
        for (auto& one : running_) one.get();
        std::vector<Found> all;
        for (const auto& strip : found_) all.insert(all.end(), strip.begin(), strip.end());
        return all;
    }

private:
    std::vector<std::vector<Found>> found_;
    // Last, so that it goes first: a future of std::async waits for its
    // thread as it goes, before the places the thread writes to go.
    std::vector<std::future<void>> running_;
};

bool sameFace(const FoundBox& a, const FoundBox& b) {
    const double width = std::min(a.box.right, b.box.right) - std::max(a.box.left, b.box.left);
    const double height = std::min(a.box.bottom, b.box.bottom) - std::max(a.box.top, b.box.top);
    if (width <= 0 || height <= 0) return false;
    const double inner = width * height;
    const double areaA = double(a.box.right - a.box.left) * (a.box.bottom - a.box.top);
    const double areaB = double(b.box.right - b.box.left) * (b.box.bottom - b.box.top);
    return inner / (areaA + areaB - inner) > kSameFace || inner > kMostlyInside * std::min(areaA, areaB);
}

Findings searchWith(const Image& picture, const ScaleSearch& detector, int threads,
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
        PlaneSearch fineSearch(detector, fine, kFinePadding, kStrips, threads, stop);
        PlaneSearch coarseSearch(detector, coarse, std::min(coarse.width, coarse.height) / 4, 1, 1,
                                 stop);
        auto collect = [&](const GrayPlane& plane, PlaneSearch& planeSearch) {
            const double scale = double(plane.reduction) / plane.enlargement;
            for (const Found& f : planeSearch.faces()) {
                const double marginX = (f.right - f.left) * scale / 5;
                const double marginY = (f.bottom - f.top) * scale / 5;
                search.boxes.push_back({pictureBoxOf(plane, f.left, f.top, f.right, f.bottom,
                                                     marginX, marginY, picture),
                                        {}, f.score});
            }
        };
        collect(fine, fineSearch);
        collect(coarse, coarseSearch);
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
    ScaleSearch detector{dlib::get_frontal_face_detector()};
};

FaceDetector::FaceDetector(int threads) : threads_(std::max(threads, 1)) {}
FaceDetector::~FaceDetector() = default;

Findings findFaces(const Image& picture, std::stop_token stop) {
    // Read once, before the first search starts: the strips share its
    // filters and copy its settings.
    static const ScaleSearch shared{dlib::get_frontal_face_detector()};
    return searchInBackground(picture, stop, [](const Image& copy, std::stop_token stop) {
        return searchWith(copy, shared, int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)),
                          stop);
    });
}

Findings findFaces(const Image& picture, FaceDetector& detector) {
    if (!detector.loaded_) detector.loaded_ = std::make_unique<FaceDetector::Loaded>();
    return searchWith(picture, detector.loaded_->detector, std::min(detector.threads_, 4), {});
}

}  // namespace tessary
