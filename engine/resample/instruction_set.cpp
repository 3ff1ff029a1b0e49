/*
 * Picks the path for the pixel loops by weighing what the processor reports against one
 * process-wide cap. The choice is made afresh on each call, so a new cap reaches the next filter
 * lookup, while a pass that has already fetched its filter keeps it.
 */
#include "engine/resample/instruction_set.h"

#include <atomic>

namespace tessary {

namespace {

std::atomic<InstructionSet> cap{InstructionSet::Avx512};

bool runs(InstructionSet set) {
#if defined(__x86_64__)
    switch (set) {
    case InstructionSet::Avx512: {
        // All four are needed, since code built with TESSARY_TARGET_AVX512 may use any of them.
        // The static keeps the answer after the first call.
        static const bool has =
            __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
        return has;
    }
    case InstructionSet::Avx2: {
        static const bool has = __builtin_cpu_supports("avx2") &&
                                __builtin_cpu_supports("bmi") &&
                                __builtin_cpu_supports("bmi2");
        return has;
    }
    case InstructionSet::Baseline:
        return true;
    }
    return false;
#else
    return set == InstructionSet::Baseline;
#endif
}

}  // namespace

std::vector<InstructionSet> supportedInstructionSets() {
    std::vector<InstructionSet> sets;
    for (InstructionSet set :
         {InstructionSet::Baseline, InstructionSet::Avx2, InstructionSet::Avx512})
        if (runs(set)) sets.push_back(set);
    return sets;
}

InstructionSet activeInstructionSet() {
    // Read once, so both tests see the same cap; they rely on the enum running from narrow to
    // wide. With the cap at Avx2, the first test fails even where AVX-512 runs.
    const InstructionSet widest = cap.load(std::memory_order_relaxed);
    if (widest >= InstructionSet::Avx512 && runs(InstructionSet::Avx512))
        return InstructionSet::Avx512;
    if (widest >= InstructionSet::Avx2 && runs(InstructionSet::Avx2)) return InstructionSet::Avx2;
    return InstructionSet::Baseline;
}

void capInstructionSet(InstructionSet widest) { cap.store(widest, std::memory_order_relaxed); }

const char* nameOf(InstructionSet set) {
    switch (set) {
    case InstructionSet::Avx512:
        return "AVX-512";
    case InstructionSet::Avx2:
        return "AVX2";
    case InstructionSet::Baseline:
        break;
    }
#if defined(__x86_64__)
    return "SSE2";
#elif defined(__aarch64__)
    return "NEON";
#else
    return "portable";
#endif
}

}  // namespace tessary
