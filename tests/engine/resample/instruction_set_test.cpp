/*
 * Checks that the resamplers give identical bytes whichever instruction set runs them, and that
 * the active set follows the cap. One function runs a fixed list of cubic and area-average jobs
 * under a given cap and joins the outputs, so a single comparison covers them all. The cap is
 * shared state that outlasts each call, so both tests end by raising it to Avx512.
 */
#include "engine/resample/instruction_set.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/resample/area_average.h"
#include "engine/resample/smooth_resample.h"

namespace tessary {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Random bytes, every fifth pixel fully transparent.
Bytes noise(std::size_t size, unsigned seed) {
    // The generator's sequence is fixed by its seed, so each instruction set is fed the same
    // bytes.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes) b = std::uint8_t(random());
    // Alpha bytes 3, 23, 43 and so on are cleared, if the bytes are read as four-byte pixels.
    for (std::size_t i = 3; i < bytes.size(); i += 4 * 5) bytes[i] = 0;
    return bytes;
}

// What each resampler makes of a few pictures, run with the widest path no
// wider than the cap.
Bytes everyResult(InstructionSet set) {
    capInstructionSet(set);
    Bytes all;
    // Shrinks and enlargements along either axis first, with widths that
    // leave every loop's odd pixels over.
    const struct {
        int srcW, srcH, dstW, dstH;
    } cubic[] = {{301, 203, 37, 23}, {37, 23, 301, 203}, {123, 77, 45, 91}, {45, 91, 123, 77},
                 {19, 400, 17, 9}};
    // Restarting at 1 on each call keeps the inputs equal between runs; a seed carried over would
    // make the results differ for no fault of the resampler.
    unsigned seed = 1;
    for (const auto& c : cubic) {
        const Bytes source = noise(std::size_t(c.srcW) * c.srcH * 4, seed++);
        Bytes destination(std::size_t(c.dstW) * c.dstH * 4);
        EXPECT_TRUE(smoothResample(source.data(), c.srcW, c.srcH, destination.data(), c.dstW,
                                   c.dstH, 1));
        all.insert(all.end(), destination.begin(), destination.end());
    }
    // Small areas, summed in 16 bits, and large ones, in 32.
    const struct {
        int srcW, srcH, dstW, dstH;
    } areas[] = {{301, 203, 37, 23}, {256, 256, 100, 100}, {301, 203, 7, 5}, {97, 3, 96, 2}};
    for (const auto& a : areas)
        for (int depth : {24, 32}) {
            Image source = *createImage(a.srcW, a.srcH, depth);
            const Bytes bytes = noise(source.pixels.size(), seed++);
            std::copy(bytes.begin(), bytes.end(), source.pixels.begin());
            Image destination = *createImage(a.dstW, a.dstH, depth);
            EXPECT_TRUE(areaAverage(source, destination));
            // Takes the whole buffer, so a path that writes different bytes into the row padding
            // fails too.
            all.insert(all.end(), destination.pixels.begin(), destination.pixels.end());
        }
    return all;
}

TEST(InstructionSetTest, EveryPathGivesTheBaselineBytes) {
    const Bytes baseline = everyResult(InstructionSet::Baseline);
    for (InstructionSet set : supportedInstructionSets())
        EXPECT_EQ(everyResult(set), baseline) << nameOf(set);
    capInstructionSet(InstructionSet::Avx512);
}

TEST(InstructionSetTest, TheActiveSetIsTheWidestSupportedUnderTheCap) {
    const std::vector<InstructionSet> supported = supportedInstructionSets();
    ASSERT_FALSE(supported.empty());
    EXPECT_EQ(supported.front(), InstructionSet::Baseline);
    for (InstructionSet cap :
         {InstructionSet::Baseline, InstructionSet::Avx2, InstructionSet::Avx512}) {
        capInstructionSet(cap);
        InstructionSet expected = InstructionSet::Baseline;
        // The last match wins, which relies on the list running from narrowest to widest. With
        // Baseline and Avx2 supported, a cap of Avx512 gives Avx2.
        for (InstructionSet set : supported)
            if (set <= cap) expected = set;
        EXPECT_EQ(activeInstructionSet(), expected) << nameOf(cap);
    }
    capInstructionSet(InstructionSet::Avx512);
}

}  // namespace
}  // namespace tessary
