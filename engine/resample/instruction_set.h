#pragma once

#include <vector>

namespace tessary {

// The instruction sets that the pixel loops carry code of their own for,
// narrowest first. Every path gives the same bytes; the wider ones only
// give them sooner. Off x86-64 there is one path, built for whatever the
// target architecture always has (NEON on aarch64).
enum class InstructionSet { Baseline, Avx2, Avx512 };

// Those this processor runs, narrowest first.
std::vector<InstructionSet> supportedInstructionSets();

// The widest supported set no wider than the cap: the one the pixel loops use.
InstructionSet activeInstructionSet();

// Caps the sets the pixel loops may use, so that tests and benchmarks can
// run each path on one processor. Uncapped until called.
void capInstructionSet(InstructionSet widest);

const char* nameOf(InstructionSet set);

// Function attributes for the wider paths, all other code being built for
// the baseline. The AVX2 path is x86-64-v3's set without FMA, which the
// sums must not use.
#define TESSARY_TARGET_AVX512 gnu::target("avx512f,avx512bw,avx512dq,avx512vl")
#define TESSARY_TARGET_AVX2 gnu::target("avx2,bmi,bmi2,lzcnt,movbe")

}  // namespace tessary
