#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessary {

struct Bgra {
    std::uint8_t b = 0, g = 0, r = 0, a = 0;
    friend bool operator==(const Bgra&, const Bgra&) = default;
};

// Learns a palette of `colours` entries (2 to 256) from packed blue, green,
// red, alpha pixels with the NeuQuant self-organising network (Dekker 1994) in
// its four-channel floating-point form. Colours are learned in a 1/1.8 gamma
// space, so dark shades, where the eye tells more apart, get more entries; a
// pixel's colour counts less the more transparent it is, since it shows less.
// The palette comes back sorted by ascending green, the order NearestColour
// searches in.
std::vector<Bgra> learnPalette(const std::uint8_t* bgra, std::size_t pixelCount, int colours);

// Finds the entry nearest to a pixel by alpha-weighted squared distance,
// starting at the entries of the pixel's green and walking outwards until
// green alone is farther than the best match.
class NearestColour {
public:
    // `palette` sorted by ascending green.
    explicit NearestColour(std::vector<Bgra> palette);

    int find(const std::uint8_t* bgra) const;
    const std::vector<Bgra>& palette() const { return palette_; }

private:
    std::vector<Bgra> palette_;
    std::array<int, 256> start_{};  // per green value: where the search begins
};

}  // namespace tessary
