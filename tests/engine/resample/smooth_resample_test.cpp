/*
 * Checks the cubic resampler from the inside out: the kernel curve, the weight tables built from
 * it, then whole pictures run through smoothResample. Small cases are compared with bytes that can
 * be worked out by hand from the weights. Larger ones are compared with plainResample, a slow
 * rendering of the same steps that takes its weights from buildWeightTable too, so errors in the
 * weights have to be caught by the table tests. Results must match to the byte for each supported
 * instruction set and number of threads tried.
 */
#include "engine/resample/smooth_resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/resample/instruction_set.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Opaque gray pixels, one value for blue, green and red, in stored order.
Bytes grays(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) {
        const std::uint8_t b = std::uint8_t(v);
        bytes.insert(bytes.end(), {b, b, b, 255});
    }
    return bytes;
}

Bytes repeated(const Bytes& pixel, int times) {
    Bytes bytes;
    for (int i = 0; i < times; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    return bytes;
}

Bytes resampled(const Bytes& source, int srcW, int srcH, int dstW, int dstH, int threads = 0) {
    // Filled with 0xCD so that a byte the resampler fails to write stands out against the expected
    // result.
    Bytes destination(std::size_t(dstW) * dstH * 4, 0xCD);
    EXPECT_TRUE(
        smoothResample(source.data(), srcW, srcH, destination.data(), dstW, dstH, threads));
    return destination;
}

TEST(CubicKernelTest, MatchesTheMitchellCurveOnBothPiecesAndVanishesFromTwo) {
    const struct {
        double x, value;
    } cases[] = {
        {0.0, 0.8888888888888888}, {0.5, 0.5347222222}, {-0.5, 0.5347222222},
        {1.0, 0.0555555556},       {1.5, -0.0347222222}, {-1.5, -0.0347222222},
        {2.0, 0.0},                {7.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(cubicKernel(c.x), c.value, 1e-10) << "x = " << c.x;
    // The two ends are compared exactly: a tap at distance two must weigh precisely nothing, not
    // merely little.
    EXPECT_EQ(cubicKernel(0.0), 8.0 / 9.0);
    EXPECT_EQ(cubicKernel(2.0), 0.0);
}

// Slot k of an output's weights belongs to source pixel first + k, and last is inclusive. The
// ASSERT on the length leaves this helper before the weights are compared, but the calling test
// goes on.
void expectSpan(const WeightTable& table, int i, int first, std::vector<double> weights,
                double tolerance) {
    SCOPED_TRACE("output " + std::to_string(i));
    const WeightSpan span = table.spans[std::size_t(i)];
    EXPECT_EQ(span.first, first);
    ASSERT_EQ(span.last - span.first + 1, int(weights.size()));
    for (std::size_t k = 0; k < weights.size(); ++k)
        EXPECT_NEAR(table.weightsOf(i)[k], weights[k], tolerance) << "tap " << k;
    // Unused slots must stay 0.0: the filter runs every span over maxTaps.
    for (int k = int(weights.size()); k < table.maxTaps; ++k) EXPECT_EQ(table.weightsOf(i)[k], 0.0);
}

TEST(BuildWeightTableTest, ShrinkEnlargeAndSingleOutputSpans) {
    // Output i is centred on (i + 0.5) * 2 - 0.5, so output 0 sits at 0.5. Source pixels 0 to 3
    // are 0.5, 0.5, 1.5 and 2.5 away, halved by the scale to 0.25, 0.25, 0.75 and 1.25. The kernel
    // gives 0.7821, 0.7821, 0.2561 and -0.0234 there, and dividing by their sum of 1.7969 gives
    // the weights below.
    const WeightTable half = buildWeightTable(2, 4);
    EXPECT_EQ(half.maxTaps, 9);
    expectSpan(half, 0, 0, {0.4352657, 0.4352657, 0.1425121, -0.0130435}, 1e-7);
    expectSpan(half, 1, 0, {-0.0130435, 0.1425121, 0.4352657, 0.4352657}, 1e-7);

    // When enlarging, the kernel keeps its own width of two pixels to each side. Output 0 is
    // centred on -0.25, and its weights of 1.03 and -0.03 are what makes enlarged edges overshoot.
    const WeightTable twice = buildWeightTable(4, 2);
    EXPECT_EQ(twice.maxTaps, 5);
    expectSpan(twice, 0, 0, {1.0308924, -0.0308924}, 1e-7);
    expectSpan(twice, 1, 0, {0.7533445, 0.2466555}, 1e-7);
    expectSpan(twice, 2, 0, {0.2466555, 0.7533445}, 1e-7);
    expectSpan(twice, 3, 0, {-0.0308924, 1.0308924}, 1e-7);

    expectSpan(buildWeightTable(1, 3), 0, 0, {0.3074866, 0.3850267, 0.3074866}, 1e-7);
}

TEST(BuildWeightTableTest, EqualSizeStillSoftensAndRenormalisesAtTheEdges) {
    // At the edge one neighbour is missing: 16/18 and 1/18 add up to 17/18, and dividing by that
    // gives 16/17 and 1/17. In the middle the three taps already add up to 1.
    const WeightTable same = buildWeightTable(5, 5);
    // The taps two pixels away fall on the kernel's zero and stay in the span.
    expectSpan(same, 0, 0, {16.0 / 17.0, 1.0 / 17.0, 0.0}, 1e-15);
    // Doubles near 0.889 lie about 1.1e-16 apart, so this tolerance asks for the centre weight to
    // the last bit.
    expectSpan(same, 2, 0, {0.0, 0.05555555555555539, 0.8888888888888893, 0.05555555555555539, 0.0},
               1e-16);
}

TEST(BuildWeightTableTest, SpansNeverExceedMaxTapsAndDropTheirFirstTapWhenTheyWould) {
    // Shrinking 15-fold: the kernel reaches 30 source pixels to each side.
    const WeightTable table = buildWeightTable(10, 150);
    // 30 pixels to each side and the centre one. The centre used below is (5 + 0.5) * 15 - 0.5 =
    // 82.
    EXPECT_EQ(table.maxTaps, 61);
    // Output 5 is centred on 82.0: floor(52.0) .. ceil(112.0) is 61 taps.
    EXPECT_EQ(table.spans[5].first, 52);
    EXPECT_EQ(table.spans[5].last, 112);
    // A shrink by 10 puts centres on halves: floor(4.5) .. ceil(44.5) would be
    // 42 taps, one more than the 41 allowed, so the first one goes.
    const WeightTable tenfold = buildWeightTable(6, 60);
    EXPECT_EQ(tenfold.maxTaps, 41);
    EXPECT_EQ(tenfold.spans[2].first, 5);
    EXPECT_EQ(tenfold.spans[2].last, 45);
    for (const WeightTable* t : {&table, &tenfold})
        for (const WeightSpan& span : t->spans) {
            EXPECT_GE(span.first, 0);
            EXPECT_LE(span.last - span.first + 1, t->maxTaps);
        }
}

TEST(SmoothResampleTest, SmallPicturesGiveTheirExactBytes) {
    // The bytes follow from the weights tested above. The shrunk step gives (0.1425 - 0.0130) *
    // 255 = 33. The enlarged one reaches -7.9 and 262.9 at its ends, clamped to 0 and 255. At
    // unchanged width 255 / 18 rounds to 14. White and black at half weight each make 127.5,
    // rounded up to 128, and so do the alphas 0 and 255.
    const struct {
        const char* name;
        Bytes source;
        int srcW, srcH, dstW, dstH;
        Bytes expected;
    } cases[] = {
        {"shrink a step by 2", grays({0, 0, 255, 255}), 4, 1, 2, 1, grays({33, 222})},
        {"enlarge a step by 2, overshoot clamped", grays({0, 255}), 2, 1, 4, 1,
         grays({0, 63, 192, 255})},
        {"the unchanged width is still filtered", grays({0, 0, 255, 0, 0}), 5, 1, 5, 2,
         grays({0, 14, 227, 14, 0, 0, 14, 227, 14, 0})},
        {"one pixel copies, alpha included", Bytes{10, 20, 30, 40}, 1, 1, 3, 2,
         repeated({10, 20, 30, 40}, 6)},
        {"a transparent pixel counts as white", Bytes{0, 0, 0, 0, 0, 0, 0, 255}, 2, 1, 1, 1,
         Bytes{128, 128, 128, 128}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resampled(c.source, c.srcW, c.srcH, c.dstW, c.dstH), c.expected) << c.name;
}

TEST(SmoothResampleTest, LeavesItsSourceUntouched) {
    // Pixels with alpha 0 at both ends: counting them as white must not be done in the caller's
    // buffer.
    const Bytes source{1, 2, 3, 0, 9, 8, 7, 255, 4, 5, 6, 0};
    Bytes copy = source;
    resampled(copy, 3, 1, 2, 1);
    EXPECT_EQ(copy, source);
}

Bytes halfBlackHalfWhite(int size) {
    Bytes bytes;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const std::uint8_t v = x < size / 2 ? 0 : 255;
            bytes.insert(bytes.end(), {v, v, v, 255});
        }
    return bytes;
}

TEST(SmoothResampleTest, TenfoldShrinkBleedsNeighbouringBlocksIntoEachOther) {
    // Output 0 is centred on 4.5 and reaches 20 pixels to each side, so all 20 columns have a say
    // in it, the white ones included.
    EXPECT_EQ(resampled(halfBlackHalfWhite(20), 20, 20, 2, 2), grays({37, 218, 37, 218}));
}

Bytes noise(int width, int height, unsigned seed) {
    // The standard fixes the sequence of mt19937 for a given seed, so the bytes are the same on
    // every run and platform.
    std::mt19937 random(seed);
    Bytes bytes(std::size_t(width) * height * 4);
    for (auto& b : bytes) b = std::uint8_t(random());
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] |= 1;  // no transparent pixel
    return bytes;
}

TEST(SmoothResampleTest, ShrinksTheTallerRatioFirstAndBreaksTiesHorizontally) {
    const struct {
        const char* name;
        int srcW, srcH, dstW, dstH;
        bool verticalFirst;
    } cases[] = {
        {"height shrinks more: columns first", 9, 13, 7, 4, true},
        {"width shrinks more: rows first", 13, 9, 4, 7, false},
        {"a tie: rows first", 12, 12, 5, 5, false},
    };
    for (const auto& c : cases) {
        // With no alpha of 0 in the noise, nothing counts as white, and the direct passes below
        // start from the same bytes as smoothResample.
        const Bytes source = noise(c.srcW, c.srcH, 7);
        // The first pass changes one side only, so the intermediate is srcW x dstH or dstW x srcH.
        // It holds rounded and clamped bytes, which is why the two orders can end in different
        // results.
        Bytes columnsFirst(std::size_t(c.srcW) * c.dstH * 4);
        Bytes rowsFirst(std::size_t(c.dstW) * c.srcH * 4);
        Bytes viaColumns(std::size_t(c.dstW) * c.dstH * 4), viaRows(viaColumns.size());
        filterColumns(source.data(), c.srcW, c.srcH, columnsFirst.data(), c.dstH);
        filterRows(c.dstH, columnsFirst.data(), c.srcW, viaColumns.data(), c.dstW);
        filterRows(c.srcH, source.data(), c.srcW, rowsFirst.data(), c.dstW);
        filterColumns(rowsFirst.data(), c.dstW, c.srcH, viaRows.data(), c.dstH);
        // Otherwise this case could not tell the two orders apart.
        ASSERT_NE(viaColumns, viaRows) << c.name;
        EXPECT_EQ(resampled(source, c.srcW, c.srcH, c.dstW, c.dstH),
                  c.verticalFirst ? viaColumns : viaRows)
            << c.name;
    }
}

// The steps as plainly as they can be written: one channel, one tap at a
// time. The filter runs channels, rows and outputs side by side and in
// chunks; whatever it does, each byte must come out the same as here.
Bytes plainPass(const Bytes& input, int lines, int inSize, int outSize, bool alongRows) {
    // lines counts the rows or columns that the pass leaves alone: rows when alongRows is set,
    // columns otherwise. inSize and outSize belong to the side being filtered.
    const WeightTable table = buildWeightTable(outSize, inSize);
    const int outW = alongRows ? outSize : lines;
    Bytes output(std::size_t(outSize) * lines * 4);
    for (int line = 0; line < lines; ++line)
        for (int i = 0; i < outSize; ++i)
            for (int c = 0; c < 4; ++c) {
                const WeightSpan span = table.spans[std::size_t(i)];
                double acc = 0.0;
                for (int k = span.first; k <= span.last; ++k) {
                    const int x = alongRows ? k : line, y = alongRows ? line : k;
                    const int inW = alongRows ? inSize : lines;
                    const double weight = table.weightsOf(i)[k - span.first];
                    // Taps are added in rising order. Adding doubles in another order can change
                    // the last bits, and a sum close to a half would then round to a different
                    // byte.
                    acc = input[(std::size_t(y) * inW + x) * 4 + c] * weight + acc;
                }
                // Adds a half, cuts off the fraction, then clamps: 62.9 becomes 63, -7.9 becomes
                // -7 and then 0, 262.9 becomes 263 and then 255.
                const int t = std::clamp(int(acc + 0.5), 0, 255);
                const int x = alongRows ? i : line, y = alongRows ? line : i;
                output[(std::size_t(y) * outW + x) * 4 + c] = std::uint8_t(t);
            }
    return output;
}

// source is taken by value, so whitening its transparent pixels leaves the caller's bytes alone.
Bytes plainResample(Bytes source, int srcW, int srcH, int dstW, int dstH) {
    for (std::size_t i = 0; i < source.size(); i += 4)
        if (source[i + 3] == 0) source[i] = source[i + 1] = source[i + 2] = 255;
    // Compares srcH / dstH with srcW / dstW by cross-multiplying, which stays exact. For 61 x 97
    // to 6 x 9, 97 * 6 = 582 exceeds 61 * 9 = 549, so columns go first. An equal ratio fails the
    // test and goes to rows first.
    if (std::int64_t(srcH) * dstW > std::int64_t(srcW) * dstH)
        return plainPass(plainPass(source, srcW, srcH, dstH, false), dstH, srcW, dstW, true);
    return plainPass(plainPass(source, srcH, srcW, dstW, true), dstW, srcH, dstH, false);
}

TEST(SmoothResampleTest, MatchesThePlainStepsByteForByteOnEveryPathAndNumberOfThreads) {
    const struct {
        int srcW, srcH, dstW, dstH;
    } sizes[] = {
        {97, 61, 9, 6},   {61, 97, 6, 9},   {150, 7, 10, 3}, {3, 150, 1, 10},
        {35, 33, 70, 17}, {17, 35, 34, 70}, {1, 9, 5, 2},    {130, 5, 129, 5},
        {41, 1, 1, 1},    {300, 2, 31, 1},
    };
    unsigned seed = 1;
    for (const auto& s : sizes) {
        Bytes source = noise(s.srcW, s.srcH, seed++);
        // Some transparent pixels, whose stored colour must not count.
        for (std::size_t i = 3; i < source.size(); i += 4 * 5) source[i] = 0;
        const Bytes expected = plainResample(source, s.srcW, s.srcH, s.dstW, s.dstH);
        // More threads than rows leaves some of them nothing to do.
        for (InstructionSet set : supportedInstructionSets()) {
            // The cap stays in force after the call, so it covers all three thread counts and has
            // to be set again for each instruction set.
            capInstructionSet(set);
            for (int threads : {1, 3, 8})
                EXPECT_EQ(resampled(source, s.srcW, s.srcH, s.dstW, s.dstH, threads), expected)
                    << s.srcW << " x " << s.srcH << " -> " << s.dstW << " x " << s.dstH << " on "
                    << threads << " threads with " << nameOf(set);
        }
        // Back to Avx512, so that the last set tried doesn't limit the tests that follow.
        capInstructionSet(InstructionSet::Avx512);
    }
}

}  // namespace
}  // namespace tessary
