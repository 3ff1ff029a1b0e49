#pragma once

#include <cstdint>
#include <vector>

namespace tessary {

// The separable cubic filter that gives 32-bit pictures their Smooth resize:
// Mitchell-Netravali with B = C = 1/3, in plain double arithmetic. Every
// result byte is fixed by the order of operations below, so two builds that
// follow it give identical pictures; reordering a sum is not allowed.

// The source indices [first, last] that feed one output index.
struct WeightSpan {
    int first = 0;
    int last = -1;  // inclusive
};

// The spans of one axis, and their weights: span i's weights start at
// weights[i * maxTaps]. Slots past a span's own taps hold 0.0, so a loop may
// run every span over maxTaps taps without changing a sum.
struct WeightTable {
    int maxTaps = 0;
    std::vector<WeightSpan> spans;
    std::vector<double> weights;

    const double* weightsOf(int i) const { return weights.data() + std::size_t(i) * maxTaps; }
};

double cubicKernel(double x);

// outSize spans over inSize source indices. Throws std::bad_alloc.
WeightTable buildWeightTable(int outSize, int inSize);

// The horizontal pass: rowCount rows of inW 32-bit pixels become rows of outW.
// Rows are unpadded (pitch = width * 4). Throws std::bad_alloc.
void filterRows(int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output, int outW);

// The vertical pass: columnCount columns of inH pixels become columns of outH,
// indices counting stored rows. Throws std::bad_alloc.
void filterColumns(const std::uint8_t* input, int columnCount, int inH, std::uint8_t* output,
                   int outH);

// Resizes a 32-bit srcW x srcH picture into dstW x dstH, writing every
// destination byte. Fully transparent source pixels are read as transparent
// white, so they pull their neighbours towards white rather than towards
// whatever colour they happen to store; the source itself is left as it was.
// Fails only when memory for a weight table or the intermediate picture
// can't be had. All sizes are at least 1. Large pictures are shared out
// among `threads` threads, or with 0 among the processor's cores; the bytes
// are the same however many there are.
bool smoothResample(const std::uint8_t* source, int srcW, int srcH, std::uint8_t* destination,
                    int dstW, int dstH, int threads = 0);

}  // namespace tessary
