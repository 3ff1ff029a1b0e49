/*
 * Learns a colour palette from BGRA pixels with a small self-organising network, then finds the
 * nearest palette entry for single pixels. learnPalette lets the neurons compete for samples
 * spread over the picture, pulls the winner and its neighbours towards each sample while rate and
 * radius shrink, and turns the neurons into a palette sorted by green. NearestColour depends on
 * that order: its constructor indexes the palette by green, and find searches outwards from the
 * indexed entry. Both steps weigh colour by the pixel's alpha through the same table.
 */
#include "engine/codecs/neuquant.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary {

namespace {

constexpr int kCycles = 100;
constexpr double kInitialRadius = 32.0;
constexpr int kRadiusDecay = 30;
// Frequency and bias terms: a neuron that wins more than its share is held
// back, so that rarely used neurons get a chance and none is left idle.
constexpr double kBeta = 1.0 / 1024.0;
// Times kBeta this is exactly 1, so in contest a bias grows by the neuron's frequency per sample
// and being nearest costs 1.
constexpr double kBiasGain = 1024.0;
constexpr std::size_t kPrimes[] = {499, 491, 487, 503};
constexpr std::size_t kPixelsPerSamplingStep = 262144;

struct Tables {
    double toGamma[256];
    double colourWeight[256];

    Tables() {
        for (int i = 0; i < 256; ++i) {
            toGamma[i] = std::floor(std::pow(i / 255.0, 1.0 / 1.8) * 255.0 + 0.5);
            double clear = 1.0 - i / 255.0;
            // Colour counts less the clearer a pixel is: alpha 255 gives 1, 128 about 0.75 and 0
            // gives 0, so a fully transparent pixel is matched by alpha alone.
            colourWeight[i] = 1.0 - clear * clear;
        }
    }
};

const Tables& tables() {
    static const Tables t;
    return t;
}

std::uint8_t fromGamma(double v) {
    v = std::clamp(v, 0.0, 255.0);
    return std::uint8_t(std::min(255.0, std::floor(256.0 * std::pow(v / 255.0, 1.8))));
}

std::uint8_t alphaOut(double a) {
    a = std::clamp(a, 0.0, 255.0);
    // A whole alpha comes back unchanged: 128 gives 128.5, cut to 128, while 255 gives 256 and
    // needs the cap.
    return std::uint8_t(std::min(255.0, std::floor(256.0 * a / 255.0)));
}

struct Sample {
    double v[4];  // blue, green, red in gamma space; alpha as is
    double weight;
};

class Network {
public:
    explicit Network(int size) : neurons_(std::size_t(size)), bias_(std::size_t(size), 0.0),
                                 freq_(std::size_t(size), 1.0 / size) {
        // On the gray diagonal, the first few increasingly opaque, so that
        // transparent pixels find a neuron of their own from the start.
        for (int i = 0; i < size; ++i) {
            double gray = tables().toGamma[i * 256 / size];
            // The first sixteen alphas run 0, 16, 32 up to 240.
            neurons_[std::size_t(i)] = {gray, gray, gray, i < 16 ? 16.0 * i : 255.0};
        }
    }

    // The neuron to move: nearest once the bias is taken off; bookkeeping of
    // who wins how often on the way.
    int contest(const Sample& s) {
        // Two winners are sought: the plain nearest, which pays for winning below, and the nearest
        // after bias, which is returned to be moved.
        double bestDistance = std::numeric_limits<double>::max();
        double bestBiased = bestDistance;
        std::size_t best = 0, bestBiasedAt = 0;
        for (std::size_t i = 0; i < neurons_.size(); ++i) {
            const auto& n = neurons_[i];
            double distance = (std::fabs(n[0] - s.v[0]) + std::fabs(n[1] - s.v[1]) +
                               std::fabs(n[2] - s.v[2])) * s.weight + std::fabs(n[3] - s.v[3]);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
            double biased = distance - bias_[i];
            if (biased < bestBiased) {
                bestBiased = biased;
                bestBiasedAt = i;
            }
            // Rounding aside, frequencies keep the sum 1 and biases the sum 0: together the
            // neurons give up 1/1024 of frequency and gain 1 of bias, and the nearest one then
            // balances both.
            double share = freq_[i] * kBeta;
            freq_[i] -= share;
            bias_[i] += share * kBiasGain;
        }
        freq_[best] += kBeta;
        bias_[best] -= kBeta * kBiasGain;
        return int(bestBiasedAt);
    }

    void moveTowards(int i, double rate, const Sample& s) {
        auto& n = neurons_[std::size_t(i)];
        for (int c = 0; c < 4; ++c) n[c] -= rate * (n[c] - s.v[c]);
    }

    // Neighbours within the radius follow too, the nearer the more.
    void moveNeighbours(int i, int radius, const std::vector<double>& pull, const Sample& s) {
        int size = int(neurons_.size());
        // Both bounds are exclusive, so -1 and size keep the walk inside the network, and radius
        // 32 moves at most 31 neurons a side, with pull[1] to pull[31].
        int low = std::max(i - radius, -1);
        int high = std::min(i + radius, size);
        int up = i + 1, down = i - 1;
        for (int m = 1; up < high || down > low; ++m) {
            double rate = pull[std::size_t(m)];
            if (up < high) moveTowards(up++, rate, s);
            if (down > low) moveTowards(down--, rate, s);
        }
    }

    std::vector<Bgra> palette() const {
        std::vector<Bgra> out;
        out.reserve(neurons_.size());
        for (const auto& n : neurons_)
            out.push_back({fromGamma(n[0]), fromGamma(n[1]), fromGamma(n[2]), alphaOut(n[3])});
        return out;
    }

private:
    std::vector<std::array<double, 4>> neurons_;
    // Taken off the distance in contest; it rises with every sample and drops when the neuron is
    // nearest.
    std::vector<double> bias_;
    std::vector<double> freq_;
};

int wholeRadius(double radius) {
    // Radius 1 would reach no neighbour, as moveNeighbours excludes its bounds, so it becomes 0
    // and the call is skipped. From 32, losing a thirtieth each time, that happens after 82
    // decays.
    int r = int(radius);
    return r <= 1 ? 0 : r;
}

void fillPull(std::vector<double>& pull, int radius, double rate) {
    double r2 = double(radius) * radius;
    // At radius 32 and rate 1, a neuron 16 places away gets 0.75 and one 31 away about 0.06.
    for (int m = 0; m < radius; ++m) pull[std::size_t(m)] = rate * ((r2 - double(m) * m) / r2);
}

}  // namespace

std::vector<Bgra> learnPalette(const std::uint8_t* bgra, std::size_t pixelCount, int colours) {
    const Tables& t = tables();
    Network network(colours);

    // Large pictures learn from a share of their pixels only.
    const int sampling = int(std::min<std::size_t>(10, 1 + pixelCount / kPixelsPerSamplingStep));
    // The division is between integers: sampling 4 gives 31, and 10 gives 33.
    const double rateDecay = 30 + (sampling - 1) / 3;
    const std::size_t samples = pixelCount / std::size_t(sampling);
    // For 1,000,000 pixels, sampling is 4, samples 250,000 and a cycle 2,500. The minimum of 1
    // keeps the remainder in the loop from dividing by zero.
    const std::size_t cycleLength = std::max<std::size_t>(1, samples / kCycles);

    // A prime step that doesn't divide the picture visits it evenly rather
    // than in stripes.
    const std::size_t bytes = pixelCount * 4;
    std::size_t step = kPrimes[3];
    for (std::size_t prime : kPrimes)
        if (bytes % prime != 0) {
            // A prime that doesn't divide bytes shares no factor with pixelCount, so the walk
            // meets every pixel before repeating one.
            step = prime;
            break;
        }

    double rate = 1.0;
    double radius = kInitialRadius;
    int whole = wholeRadius(radius);
    std::vector<double> pull(std::size_t(kInitialRadius) + 1);
    fillPull(pull, whole, rate);

    std::size_t position = 0;
    // The decay test below advances i. With no pixels the loop is skipped, and with it the
    // remainder by pixelCount, leaving the initial grays.
    for (std::size_t i = 0; i < samples;) {
        const std::uint8_t* p = bgra + position * 4;
        Sample s{{t.toGamma[p[0]], t.toGamma[p[1]], t.toGamma[p[2]], double(p[3])},
                 t.colourWeight[p[3]]};
        int winner = network.contest(s);
        network.moveTowards(winner, rate, s);
        if (whole) network.moveNeighbours(winner, whole, pull, s);

        position = (position + step) % pixelCount;
        if (++i % cycleLength == 0) {
            rate -= rate / rateDecay;
            radius -= radius / kRadiusDecay;
            whole = wholeRadius(radius);
            fillPull(pull, whole, rate);
        }
    }

    std::vector<Bgra> palette = network.palette();
    // NearestColour needs ascending green; entries of equal green keep their network order.
    std::stable_sort(palette.begin(), palette.end(),
                     [](const Bgra& x, const Bgra& y) { return x.g < y.g; });
    return palette;
}

NearestColour::NearestColour(std::vector<Bgra> palette) : palette_(std::move(palette)) {
    int last = int(palette_.size()) - 1;
    int at = 0;
    for (int green = 0; green < 256; ++green) {
        while (at < last && palette_[std::size_t(at)].g < green) ++at;
        // The first entry with at least this green, or the last entry if there is none: greens 10,
        // 40, 200 give 0 up to 10, 1 up to 40 and 2 beyond.
        start_[std::size_t(green)] = at;
    }
}

int NearestColour::find(const std::uint8_t* p) const {
    const double weight = tables().colourWeight[p[3]];
    const int size = int(palette_.size());
    double best = std::numeric_limits<double>::max();
    int bestAt = 0;
    auto distance = [&](const Bgra& e, double greenPart) {
        double db = double(e.b) - p[0], dr = double(e.r) - p[2], da = double(e.a) - p[3];
        return greenPart + (db * db + dr * dr) * weight + da * da;
    };
    int up = start_[p[1]], down = up - 1;
    while (up < size || down >= 0) {
        if (up < size) {
            double dg = double(palette_[std::size_t(up)].g) - p[1];
            double greenPart = dg * dg * weight;
            // Green only gets further away on this side and the other terms can't be negative, so
            // no later entry can beat best. At weight 0 this is reached only once an entry matches
            // the alpha exactly.
            if (greenPart >= best) {
                up = size;
            } else {
                double d = distance(palette_[std::size_t(up)], greenPart);
                if (d < best) {
                    best = d;
                    bestAt = up;
                }
                ++up;
            }
        }
        if (down >= 0) {
            double dg = double(p[1]) - palette_[std::size_t(down)].g;
            double greenPart = dg * dg * weight;
            if (greenPart >= best) {
                down = -1;
            } else {
                double d = distance(palette_[std::size_t(down)], greenPart);
                if (d < best) {
                    best = d;
                    bestAt = down;
                }
                --down;
            }
        }
    }
    return bestAt;
}

}  // namespace tessary
