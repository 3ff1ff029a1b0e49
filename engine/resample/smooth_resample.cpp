#include "engine/resample/smooth_resample.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <thread>

#include "engine/resample/instruction_set.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tessary {

namespace {

// The double nearest one third, for both B and C.
constexpr double kB = 1.0 / 3.0;
constexpr double kC = 1.0 / 3.0;

// Grouped exactly as written: regrouping changes the last bit, and with it
// the odd pixel.
constexpr double kP0 = (6.0 - (kB + kB)) / 6.0;
constexpr double kP2 = ((12.0 * kB - 18.0) + 6.0 * kC) / 6.0;
constexpr double kP3 = ((12.0 - 9.0 * kB) - 6.0 * kC) / 6.0;
constexpr double kQ0 = (8.0 * kB + 24.0 * kC) / 6.0;
constexpr double kQ1 = (-12.0 * kB - 48.0 * kC) / 6.0;
constexpr double kQ2 = (6.0 * kB + 30.0 * kC) / 6.0;
constexpr double kQ3 = (-kB - 6.0 * kC) / 6.0;

constexpr double kSupport = 2.0;

// Large pictures are filtered by up to this many threads, each with at
// least kPixelsPerWorker source pixels to work on.
constexpr int kMaxWorkers = 8;
constexpr std::int64_t kPixelsPerWorker = 1 << 18;

// These vectors never cross a library boundary, so GCC's note that their
// calling convention differs with AVX says nothing here.
#pragma GCC diagnostic ignored "-Wpsabi"

// Two pixels' channels side by side are 8 doubles. Every lane sees the same
// operations in the same order as a plain loop over one channel would, so
// the bytes don't change; only independent sums run together.
typedef double Double2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef double Double8 __attribute__((vector_size(64)));
typedef std::int32_t Int2 __attribute__((vector_size(8)));
typedef std::int32_t Int4 __attribute__((vector_size(16)));
typedef std::int32_t Int8 __attribute__((vector_size(32)));
typedef std::uint8_t Byte8 __attribute__((vector_size(8)));

// The 8 doubles as the registers of a narrower instruction set hold them:
// two 4-lane vectors with AVX2, four 2-lane ones with SSE2 or NEON. A
// 64-byte vector type there makes the compiler keep every sum in memory
// and copy it in and out for each tap; pieces it can see stay in registers.
template <class Piece>
struct Pieces {
    static constexpr int kCount = int(sizeof(Double8) / sizeof(Piece));
    Piece part[kCount];
};

// A pixel pair in memory, 64-byte aligned so that any path may load it whole.
struct alignas(64) Lanes {
    double v[8];
};

#define TESSARY_INLINE [[gnu::always_inline]] inline

TESSARY_INLINE Double8 loaded(const Lanes& lanes, Double8*) {
    Double8 v;
    std::memcpy(&v, lanes.v, sizeof v);
    return v;
}

// Piece by piece: a copy of the whole would go through the stack, and the
// narrow reads of a wide store are slow.
template <class Piece>
TESSARY_INLINE Pieces<Piece> loaded(const Lanes& lanes, Pieces<Piece>*) {
    Pieces<Piece> v;
#pragma GCC unroll 4
    for (int k = 0; k < Pieces<Piece>::kCount; ++k)
        std::memcpy(&v.part[k], lanes.v + k * int(sizeof(Piece) / sizeof(double)), sizeof(Piece));
    return v;
}

template <class Vector>
TESSARY_INLINE Vector loaded(const Lanes& lanes) {
    return loaded(lanes, static_cast<Vector*>(nullptr));
}

TESSARY_INLINE void store(Lanes& lanes, const Double8& v) { std::memcpy(lanes.v, &v, sizeof v); }

template <class Piece>
TESSARY_INLINE void store(Lanes& lanes, const Pieces<Piece>& v) {
#pragma GCC unroll 4
    for (int k = 0; k < Pieces<Piece>::kCount; ++k)
        std::memcpy(lanes.v + k * int(sizeof(Piece) / sizeof(double)), &v.part[k], sizeof(Piece));
}

// x * weight + acc, each product rounded before its sum.
TESSARY_INLINE Double8 weighed(Double8 x, double weight, Double8 acc) { return x * weight + acc; }

template <class Piece>
TESSARY_INLINE Pieces<Piece> weighed(const Pieces<Piece>& x, double weight,
                                     const Pieces<Piece>& acc) {
    Pieces<Piece> sum;
#pragma GCC unroll 4
    for (int k = 0; k < Pieces<Piece>::kCount; ++k)
        sum.part[k] = x.part[k] * weight + acc.part[k];
    return sum;
}

TESSARY_INLINE Double8 fromInts(Int8 ints, Double8*) { return __builtin_convertvector(ints, Double8); }

TESSARY_INLINE Pieces<Double4> fromInts(Int8 ints, Pieces<Double4>*) {
    return {{__builtin_convertvector(__builtin_shufflevector(ints, ints, 0, 1, 2, 3), Double4),
             __builtin_convertvector(__builtin_shufflevector(ints, ints, 4, 5, 6, 7), Double4)}};
}

TESSARY_INLINE Pieces<Double2> fromInts(Int8 ints, Pieces<Double2>*) {
    return {{__builtin_convertvector(__builtin_shufflevector(ints, ints, 0, 1), Double2),
             __builtin_convertvector(__builtin_shufflevector(ints, ints, 2, 3), Double2),
             __builtin_convertvector(__builtin_shufflevector(ints, ints, 4, 5), Double2),
             __builtin_convertvector(__builtin_shufflevector(ints, ints, 6, 7), Double2)}};
}

// Each lane plus 0.5, truncated toward zero.
TESSARY_INLINE Int8 roundedUp(Double8 acc) { return __builtin_convertvector(acc + 0.5, Int8); }

// On x86-64 the SSE2 path has its own rounding below.
#if !defined(__x86_64__)
TESSARY_INLINE Int8 roundedUp(const Pieces<Double2>& acc) {
    const Int2 a = __builtin_convertvector(acc.part[0] + 0.5, Int2);
    const Int2 b = __builtin_convertvector(acc.part[1] + 0.5, Int2);
    const Int2 c = __builtin_convertvector(acc.part[2] + 0.5, Int2);
    const Int2 d = __builtin_convertvector(acc.part[3] + 0.5, Int2);
    const Int4 lo = __builtin_shufflevector(a, b, 0, 1, 2, 3);
    const Int4 hi = __builtin_shufflevector(c, d, 0, 1, 2, 3);
    return __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7);
}
#endif

TESSARY_INLINE Byte8 loadPair(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint8_t bytes[8];
    std::memcpy(bytes, a, 4);
    std::memcpy(bytes + 4, b, 4);
    Byte8 pair;
    std::memcpy(&pair, bytes, 8);
    return pair;
}

// A fully transparent pixel counts as transparent white: its colour bytes
// become 255 and its alpha stays 0.
template <class Vector, bool Whiten>
TESSARY_INLINE Vector toDoubles(Byte8 pair) {
    if constexpr (Whiten) {
        const Byte8 alpha = __builtin_shufflevector(pair, pair, 3, 3, 3, 3, 7, 7, 7, 7);
        pair |= Byte8(alpha == 0) & Byte8{255, 255, 255, 0, 255, 255, 255, 0};
    }
    // Through 32-bit integers: GCC converts bytes to doubles one by one.
    return fromInts(__builtin_convertvector(pair, Int8), static_cast<Vector*>(nullptr));
}

// acc + 0.5 truncated toward zero, then clamped: a plain round-half-up for
// the positive values, and every small negative overshoot becomes 0.
template <class Vector>
TESSARY_INLINE void storePair(std::uint8_t* a, std::uint8_t* b, const Vector& acc) {
    Int8 t = roundedUp(acc);
    t = t < 0 ? 0 : t;
    t = t > 255 ? 255 : t;
    const Byte8 pair = __builtin_convertvector(t, Byte8);
    std::uint8_t bytes[8];
    std::memcpy(bytes, &pair, 8);
    std::memcpy(a, bytes, 4);
    if (b) std::memcpy(b, bytes + 4, 4);
}

#if defined(__x86_64__)
// Pixel a from the four 32-bit sums of `first` and pixel b from `second`,
// with SSE2's saturating packs, which clamp to 0 .. 255 exactly as above:
// GCC's generic code for the clamps goes lane by lane.
TESSARY_INLINE void storePacked(std::uint8_t* a, std::uint8_t* b, __m128i first, __m128i second) {
    const __m128i bytes =
        _mm_packus_epi16(_mm_packs_epi32(first, second), _mm_setzero_si128());
    const std::uint32_t pixelA = std::uint32_t(_mm_cvtsi128_si32(bytes));
    std::memcpy(a, &pixelA, 4);
    if (b) {
        const std::uint32_t pixelB = std::uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(bytes, 4)));
        std::memcpy(b, &pixelB, 4);
    }
}

// acc + 0.5 truncated toward zero, as above, in SSE2 and in AVX2.
TESSARY_INLINE void storePair(std::uint8_t* a, std::uint8_t* b, const Pieces<Double2>& acc) {
    const __m128d half = _mm_set1_pd(0.5);
    __m128i ints[4];
    for (int k = 0; k < 4; ++k) ints[k] = _mm_cvttpd_epi32(_mm_add_pd(__m128d(acc.part[k]), half));
    const __m128i first = _mm_unpacklo_epi64(ints[0], ints[1]);
    const __m128i second = _mm_unpacklo_epi64(ints[2], ints[3]);
    storePacked(a, b, first, second);
}

[[TESSARY_TARGET_AVX2]] inline void storePair(std::uint8_t* a, std::uint8_t* b,
                                              const Pieces<Double4>& acc) {
    const __m256d half = _mm256_set1_pd(0.5);
    const __m128i first = _mm256_cvttpd_epi32(_mm256_add_pd(__m256d(acc.part[0]), half));
    const __m128i second = _mm256_cvttpd_epi32(_mm256_add_pd(__m256d(acc.part[1]), half));
    storePacked(a, b, first, second);
}
#endif

// How bytes become doubles, four pixels at a time, in plain vector code,
// and how many sums each loop runs side by side: as many as the target's
// registers hold with room for the pixels being read.
template <class Vector, int RowOutputs, int ColumnPairs>
struct PortableBytes {
    using Sums = Vector;
    static constexpr int kRowPairs = 1;
    static constexpr int kOutputs = RowOutputs;
    static constexpr int kColumnPairs = ColumnPairs;
    // Pixels k .. k+3 of rows a and b into window[0], [stride], [2 * stride],
    // [3 * stride], each entry holding one pixel of a and the same of b.
    template <bool Whiten>
    TESSARY_INLINE static void interleaveFour(const std::uint8_t* a, const std::uint8_t* b,
                                              Lanes* window, int stride) {
        for (int j = 0; j < 4; ++j)
            store(window[j * stride], toDoubles<Vector, Whiten>(loadPair(a + j * 4, b + j * 4)));
    }
    // Pixels k .. k+3 of one row as two vectors of two pixels.
    template <bool Whiten>
    TESSARY_INLINE static void loadFour(const std::uint8_t* p, Vector& first, Vector& second) {
        first = toDoubles<Vector, Whiten>(loadPair(p, p + 4));
        second = toDoubles<Vector, Whiten>(loadPair(p + 8, p + 12));
    }
};

#if defined(__x86_64__)
// A fully transparent pixel's colour bytes become 255, four pixels at once.
template <bool Whiten>
TESSARY_INLINE __m128i whitenedFour(__m128i pixels) {
    if constexpr (Whiten) {
        const __m128i alpha = _mm_and_si128(pixels, _mm_set1_epi32(std::int32_t(0xFF000000u)));
        const __m128i clear = _mm_cmpeq_epi32(alpha, _mm_setzero_si128());
        pixels = _mm_or_si128(pixels, _mm_and_si128(clear, _mm_set1_epi32(0x00FFFFFF)));
    }
    return pixels;
}

// Sixteen 16-byte registers, each sum taking four. Bytes become doubles
// through SSE2's own unpacking: GCC's generic code converts them one by one.
struct Sse2Widening {
    using Sums = Pieces<Double2>;
    static constexpr int kRowPairs = 1;
    static constexpr int kOutputs = 2;
    static constexpr int kColumnPairs = 2;
    // The two pixels in the low half of `pixels`.
    TESSARY_INLINE static Sums widened(__m128i pixels) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i words = _mm_unpacklo_epi8(pixels, zero);
        const __m128i first = _mm_unpacklo_epi16(words, zero);
        const __m128i second = _mm_unpackhi_epi16(words, zero);
        return {{Double2(_mm_cvtepi32_pd(first)),
                 Double2(_mm_cvtepi32_pd(_mm_unpackhi_epi64(first, first))),
                 Double2(_mm_cvtepi32_pd(second)),
                 Double2(_mm_cvtepi32_pd(_mm_unpackhi_epi64(second, second)))}};
    }
};

// Sixteen 32-byte registers, each sum taking two: two row outputs, or the
// sums of eight column pixels, leave room for the pixels being read. Bytes
// become doubles through AVX2's own widening, which GCC's generic code for
// these shuffles doesn't find.
struct Avx2Widening {
    using Sums = Pieces<Double4>;
    static constexpr int kRowPairs = 1;
    static constexpr int kOutputs = 4;
    static constexpr int kColumnPairs = 4;
    // The two pixels in the low half of `pixels`.
    [[TESSARY_TARGET_AVX2]] inline static Sums widened(__m128i pixels) {
        const __m256i wide = _mm256_cvtepu8_epi32(pixels);
        return {{Double4(_mm256_cvtepi32_pd(_mm256_castsi256_si128(wide))),
                 Double4(_mm256_cvtepi32_pd(_mm256_extracti128_si256(wide, 1)))}};
    }
};

// Four pixels a row are one 16-byte load on every x86-64 path; only the
// widening to doubles differs. The AVX2 widening, compiled for its own
// target, is not forced in here: the AVX2 entry points below flatten it in.
template <class Widening>
struct X86Bytes : Widening {
    using Sums = typename Widening::Sums;
    template <bool Whiten>
    TESSARY_INLINE static void interleaveFour(const std::uint8_t* a, const std::uint8_t* b,
                                              Lanes* window, int stride) {
        const __m128i fromA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i fromB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i low = whitenedFour<Whiten>(_mm_unpacklo_epi32(fromA, fromB));
        const __m128i high = whitenedFour<Whiten>(_mm_unpackhi_epi32(fromA, fromB));
        store(window[0], Widening::widened(low));
        store(window[stride], Widening::widened(_mm_unpackhi_epi64(low, low)));
        store(window[2 * stride], Widening::widened(high));
        store(window[3 * stride], Widening::widened(_mm_unpackhi_epi64(high, high)));
    }
    template <bool Whiten>
    TESSARY_INLINE static void loadFour(const std::uint8_t* p, Sums& first, Sums& second) {
        const __m128i pixels =
            whitenedFour<Whiten>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        first = Widening::widened(pixels);
        second = Widening::widened(_mm_unpackhi_epi64(pixels, pixels));
    }
};

using Sse2Bytes = X86Bytes<Sse2Widening>;
using Avx2Bytes = X86Bytes<Avx2Widening>;

// GCC 12 takes the deliberately undefined inputs inside its own AVX-512
// conversion intrinsics for uninitialised variables of ours.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// Thirty-two 64-byte registers, where GCC's own code for these shuffles
// costs as much as the sums. Not forced inline: the templates that call
// these are compiled for every instruction set first; the AVX-512 entry
// points below flatten them in.
struct Avx512Bytes {
    using Sums = Double8;
    // Eight sums side by side, sharing each weight between two row pairs.
    static constexpr int kRowPairs = 2;
    static constexpr int kOutputs = 4;
    static constexpr int kColumnPairs = 8;
    template <bool Whiten>
    [[TESSARY_TARGET_AVX512]] inline static __m128i whitened(__m128i pixels) {
        if constexpr (Whiten) {
            const __mmask8 clear =
                _mm_testn_epi32_mask(pixels, _mm_set1_epi32(std::int32_t(0xFF000000u)));
            pixels = _mm_mask_or_epi32(pixels, clear, pixels, _mm_set1_epi32(0x00FFFFFF));
        }
        return pixels;
    }
    [[TESSARY_TARGET_AVX512]] inline static void widen(__m128i pixels, Double8& first,
                                                       Double8& second) {
        const __m512i wide = _mm512_cvtepu8_epi32(pixels);
        first = Double8(_mm512_cvtepi32_pd(_mm512_castsi512_si256(wide)));
        second = Double8(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(wide, 1)));
    }
    template <bool Whiten>
    [[TESSARY_TARGET_AVX512]] inline static void interleaveFour(const std::uint8_t* a,
                                                                const std::uint8_t* b,
                                                                Lanes* window, int stride) {
        const __m128i fromA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i fromB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        Double8 first, second;
        widen(whitened<Whiten>(_mm_unpacklo_epi32(fromA, fromB)), first, second);
        store(window[0], first);
        store(window[stride], second);
        widen(whitened<Whiten>(_mm_unpackhi_epi32(fromA, fromB)), first, second);
        store(window[2 * stride], first);
        store(window[3 * stride], second);
    }
    template <bool Whiten>
    [[TESSARY_TARGET_AVX512]] inline static void loadFour(const std::uint8_t* p, Double8& first,
                                                          Double8& second) {
        widen(whitened<Whiten>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), first,
              second);
    }
};
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#else
// aarch64's thirty-two 16-byte registers: each sum takes four of them.
using NeonBytes = PortableBytes<Pieces<Double2>, 2, 4>;
#endif

// Outputs of the horizontal pass are worked in chunks whose source pixels,
// as doubles, stay in the first-level cache while every output reads them.
constexpr int kChunk = 32;

// The source pixels one chunk of outputs reads: from the lowest first tap to
// the highest first tap plus maxTaps. Past the row's end the window holds
// zeros, read only with weight 0.0, which adds nothing.
struct ChunkWindow {
    int start = 0;
    int end = 0;
};

constexpr int kPrefetchAhead = 2048;

// Pixels [start, end) of rows a and b, as doubles, into every `stride`-th
// entry of `window`.
template <class Bytes, bool Whiten>
TESSARY_INLINE void fillWindow(const std::uint8_t* a, const std::uint8_t* b, int inW,
                               ChunkWindow chunk, Lanes* window, int stride) {
    using Sums = typename Bytes::Sums;
    const int filled = std::min(chunk.end, inW);
    int k = chunk.start;
    for (; k + 4 <= filled; k += 4) {
        // The next chunks' bytes, asked for early: the rows of a group are
        // read as several streams at once, which the processor alone
        // fetches too late.
        __builtin_prefetch(a + k * 4 + kPrefetchAhead);
        __builtin_prefetch(b + k * 4 + kPrefetchAhead);
        Bytes::template interleaveFour<Whiten>(a + k * 4, b + k * 4,
                                               window + std::size_t(k - chunk.start) * stride,
                                               stride);
    }
    for (; k < filled; ++k)
        store(window[std::size_t(k - chunk.start) * stride],
              toDoubles<Sums, Whiten>(loadPair(a + k * 4, b + k * 4)));
    for (k = std::max(filled, chunk.start); k < chunk.end; ++k)
        window[std::size_t(k - chunk.start) * stride] = Lanes{};
}

// N outputs of R row pairs at once: N * R independent sums, each in tap
// order. Window entry k of row pair r is window[k * R + r].
template <class Sums, int N, int R>
TESSARY_INLINE void filterOutputs(const WeightTable& table, int i, int lo, const Lanes* window,
                                  std::uint8_t* const* out) {
    const Lanes* src[N];
    const double* w[N];
    Sums acc[N][R];
    for (int n = 0; n < N; ++n) {
        src[n] = window + std::size_t(table.spans[std::size_t(i + n)].first - lo) * R;
        w[n] = table.weightsOf(i + n);
        for (int r = 0; r < R; ++r) acc[n][r] = Sums{};
    }
    for (int t = 0; t < table.maxTaps; ++t)
#pragma GCC unroll 8
        for (int n = 0; n < N; ++n) {
            const double weight = w[n][t];
#pragma GCC unroll 2
            for (int r = 0; r < R; ++r)
                acc[n][r] = weighed(loaded<Sums>(src[n][t * R + r]), weight, acc[n][r]);
        }
    for (int n = 0; n < N; ++n)
        for (int r = 0; r < R; ++r) {
            std::uint8_t* second = out[2 * r + 1] ? out[2 * r + 1] + (i + n) * 4 : nullptr;
            storePair(out[2 * r] + (i + n) * 4, second, acc[n][r]);
        }
}

// R pairs of rows: in[2r] and in[2r + 1] share the vectors of pair r; an
// odd last row is paired with itself, and its out[2r + 1] is null.
template <class Bytes, bool Whiten, int R>
TESSARY_INLINE void filterRowGroup(const WeightTable& table, const ChunkWindow* chunks,
                                   Lanes* window, const std::uint8_t* const* in, int inW,
                                   std::uint8_t* const* out, int outW) {
    using Sums = typename Bytes::Sums;
    const int chunkCount = (outW + kChunk - 1) / kChunk;
    for (int c = 0; c < chunkCount; ++c) {
        for (int r = 0; r < R; ++r)
            fillWindow<Bytes, Whiten>(in[2 * r], in[2 * r + 1], inW, chunks[c], window + r, R);
        const int last = std::min(outW, (c + 1) * kChunk);
        int i = c * kChunk;
        constexpr int N = Bytes::kOutputs;
        for (; i + N <= last; i += N)
            filterOutputs<Sums, N, R>(table, i, chunks[c].start, window, out);
        for (; i < last; ++i) filterOutputs<Sums, 1, R>(table, i, chunks[c].start, window, out);
    }
}

template <class Bytes, bool Whiten>
TESSARY_INLINE void filterRowsWith(const WeightTable& table, const ChunkWindow* chunks,
                                   Lanes* window, int rowCount, const std::uint8_t* input,
                                   int inW, std::uint8_t* output, int outW) {
    const std::size_t inPitch = std::size_t(inW) * 4;
    const std::size_t outPitch = std::size_t(outW) * 4;
    // Several row pairs at a time share every weight they load.
    constexpr int R = Bytes::kRowPairs;
    int y = 0;
    for (; y + 2 * R <= rowCount; y += 2 * R) {
        const std::uint8_t* in[2 * R];
        std::uint8_t* out[2 * R];
        for (int r = 0; r < 2 * R; ++r) {
            in[r] = input + std::size_t(y + r) * inPitch;
            out[r] = output + std::size_t(y + r) * outPitch;
        }
        filterRowGroup<Bytes, Whiten, R>(table, chunks, window, in, inW, out, outW);
    }
    for (; y < rowCount; y += 2) {
        const bool pair = y + 1 < rowCount;
        const std::uint8_t* in[2] = {input + std::size_t(y) * inPitch,
                                     input + std::size_t(pair ? y + 1 : y) * inPitch};
        std::uint8_t* out[2] = {output + std::size_t(y) * outPitch,
                                pair ? output + std::size_t(y + 1) * outPitch : nullptr};
        filterRowGroup<Bytes, Whiten, 1>(table, chunks, window, in, inW, out, outW);
    }
}

// Columns are worked several pixels at a time, their sums held in
// registers while every tap of the span goes by; what is left, two and
// then one.
template <class Bytes, bool Whiten>
TESSARY_INLINE void filterColumnsWith(const WeightTable& table, const std::uint8_t* input,
                                      int columnCount, std::uint8_t* output, int firstOut,
                                      int endOut) {
    using Sums = typename Bytes::Sums;
    constexpr int kPairs = Bytes::kColumnPairs;
    constexpr int kPixels = 2 * kPairs;
    const std::size_t pitch = std::size_t(columnCount) * 4;
    for (int i = firstOut; i < endOut; ++i) {
        const WeightSpan span = table.spans[std::size_t(i)];
        const double* w = table.weightsOf(i) - span.first;
        const std::uint8_t* in = input + std::size_t(span.first) * pitch;
        std::uint8_t* out = output + std::size_t(i) * pitch;
        int x = 0;
        for (; x + kPixels <= columnCount; x += kPixels) {
            Sums acc[kPairs] = {};
            const std::uint8_t* p = in + x * 4;
            for (int k = span.first; k <= span.last; ++k, p += pitch) {
                const double weight = w[k];
#pragma GCC unroll 8
                for (int n = 0; n < kPairs; n += 2) {
                    Sums first, second;
                    Bytes::template loadFour<Whiten>(p + n * 8, first, second);
                    acc[n] = weighed(first, weight, acc[n]);
                    acc[n + 1] = weighed(second, weight, acc[n + 1]);
                }
            }
            for (int n = 0; n < kPairs; ++n) {
                std::uint8_t* pair = out + x * 4 + n * 8;
                storePair(pair, pair + 4, acc[n]);
            }
        }
        for (; x < columnCount; x += 2) {
            // The last odd column is paired with itself.
            const int second = x + 1 < columnCount ? x + 1 : x;
            Sums acc{};
            const std::uint8_t* p = in;
            for (int k = span.first; k <= span.last; ++k, p += pitch)
                acc = weighed(toDoubles<Sums, Whiten>(loadPair(p + x * 4, p + second * 4)), w[k],
                              acc);
            storePair(out + x * 4, second != x ? out + second * 4 : nullptr, acc);
        }
    }
}

// One function per instruction set. None of them allocates: an exception
// can't pass through code built for another instruction set's clone, so
// memory is had beforehand.
template <class Bytes>
TESSARY_INLINE void filterRowsFor(const WeightTable& table, const ChunkWindow* chunks,
                                  Lanes* window, int rowCount, const std::uint8_t* input, int inW,
                                  std::uint8_t* output, int outW, bool whiten) {
    if (whiten)
        filterRowsWith<Bytes, true>(table, chunks, window, rowCount, input, inW, output, outW);
    else
        filterRowsWith<Bytes, false>(table, chunks, window, rowCount, input, inW, output, outW);
}

template <class Bytes>
TESSARY_INLINE void filterColumnsFor(const WeightTable& table, const std::uint8_t* input,
                                     int columnCount, std::uint8_t* output, int firstOut,
                                     int endOut, bool whiten) {
    if (whiten)
        filterColumnsWith<Bytes, true>(table, input, columnCount, output, firstOut, endOut);
    else
        filterColumnsWith<Bytes, false>(table, input, columnCount, output, firstOut, endOut);
}

#if defined(__x86_64__)
[[TESSARY_TARGET_AVX512, gnu::flatten]] void filterRowsAvx512(
    const WeightTable& table, const ChunkWindow* chunks, Lanes* window, int rowCount,
    const std::uint8_t* input, int inW, std::uint8_t* output, int outW, bool whiten) {
    filterRowsFor<Avx512Bytes>(table, chunks, window, rowCount, input, inW, output, outW, whiten);
}

[[TESSARY_TARGET_AVX512, gnu::flatten]] void filterColumnsAvx512(
    const WeightTable& table, const std::uint8_t* input, int columnCount, std::uint8_t* output,
    int firstOut, int endOut, bool whiten) {
    filterColumnsFor<Avx512Bytes>(table, input, columnCount, output, firstOut, endOut, whiten);
}

[[TESSARY_TARGET_AVX2, gnu::flatten]] void filterRowsAvx2(const WeightTable& table, const ChunkWindow* chunks,
                                            Lanes* window, int rowCount,
                                            const std::uint8_t* input, int inW,
                                            std::uint8_t* output, int outW, bool whiten) {
    filterRowsFor<Avx2Bytes>(table, chunks, window, rowCount, input, inW, output, outW, whiten);
}

[[TESSARY_TARGET_AVX2, gnu::flatten]] void filterColumnsAvx2(const WeightTable& table,
                                               const std::uint8_t* input, int columnCount,
                                               std::uint8_t* output, int firstOut, int endOut,
                                               bool whiten) {
    filterColumnsFor<Avx2Bytes>(table, input, columnCount, output, firstOut, endOut, whiten);
}

using BaselineBytes = Sse2Bytes;
#else
using BaselineBytes = NeonBytes;
#endif

void filterRowsBaseline(const WeightTable& table, const ChunkWindow* chunks, Lanes* window,
                        int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output,
                        int outW, bool whiten) {
    filterRowsFor<BaselineBytes>(table, chunks, window, rowCount, input, inW, output, outW,
                                 whiten);
}

void filterColumnsBaseline(const WeightTable& table, const std::uint8_t* input, int columnCount,
                           std::uint8_t* output, int firstOut, int endOut, bool whiten) {
    filterColumnsFor<BaselineBytes>(table, input, columnCount, output, firstOut, endOut, whiten);
}

using FilterRows = void (*)(const WeightTable&, const ChunkWindow*, Lanes*, int,
                            const std::uint8_t*, int, std::uint8_t*, int, bool);
using FilterColumns = void (*)(const WeightTable&, const std::uint8_t*, int, std::uint8_t*, int,
                               int, bool);

// The two passes' loops for the instruction set in use.
struct Filters {
    FilterRows rows;
    FilterColumns columns;
};

Filters activeFilters() {
#if defined(__x86_64__)
    switch (activeInstructionSet()) {
    case InstructionSet::Avx512:
        return {filterRowsAvx512, filterColumnsAvx512};
    case InstructionSet::Avx2:
        return {filterRowsAvx2, filterColumnsAvx2};
    case InstructionSet::Baseline:
        break;
    }
#endif
    return {filterRowsBaseline, filterColumnsBaseline};
}

// Runs work(begin, end, worker) over bands of [0, count) on up to `workers`
// threads, the calling one among them. Every band's bytes are what one
// thread would make of them, since no sum crosses a row. Bands are several
// times smaller than an even share and taken in turn, so that a thread the
// system holds back leaves the rest of the work to the others instead of
// keeping them waiting. A helper thread that can't be started leaves its
// share to those that run.
template <class Work>
void shareOut(int count, int workers, const Work& work) {
    const int band = workers > 1 ? std::max(4, count / (workers * 8) / 4 * 4) : std::max(count, 1);
    std::atomic<int> next{0};
    const auto drain = [&](int worker) {
        for (int begin = next.fetch_add(band); begin < count; begin = next.fetch_add(band))
            work(begin, std::min(begin + band, count), worker);
    };
    std::array<std::thread, kMaxWorkers> helpers;
    int started = 0;
    for (int w = 1; w < workers; ++w) {
        try {
            helpers[std::size_t(started)] = std::thread(drain, w);
            ++started;
        } catch (const std::exception&) {
            break;
        }
    }
    drain(0);
    for (int w = 0; w < started; ++w) helpers[std::size_t(w)].join();
}

// Threads pay off only on large pictures; a brush patch stays on one.
int workersFor(std::int64_t pixels, int threads) {
    if (threads <= 0) {
        if (pixels < kPixelsPerWorker) return 1;
        threads = int(std::min<std::int64_t>(std::thread::hardware_concurrency(),
                                             pixels / kPixelsPerWorker));
    }
    return std::clamp(threads, 1, kMaxWorkers);
}

void horizontalPass(int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output,
                    int outW, bool whitenTransparent, int threads) {
    const WeightTable table = buildWeightTable(outW, inW);
    const int chunkCount = (outW + kChunk - 1) / kChunk;
    std::vector<ChunkWindow> chunks(static_cast<std::size_t>(chunkCount));
    int windowSize = 0;
    for (int c = 0; c < chunkCount; ++c) {
        ChunkWindow& chunk = chunks[std::size_t(c)];
        chunk.start = inW;
        for (int i = c * kChunk; i < std::min(outW, (c + 1) * kChunk); ++i) {
            chunk.start = std::min(chunk.start, table.spans[std::size_t(i)].first);
            chunk.end = std::max(chunk.end, table.spans[std::size_t(i)].first + table.maxTaps);
        }
        windowSize = std::max(windowSize, chunk.end - chunk.start);
    }
    const int workers = workersFor(std::int64_t(inW) * rowCount, threads);
    // Each worker's window has room for two row pairs side by side.
    std::vector<std::vector<Lanes>> windows(static_cast<std::size_t>(workers));
    for (auto& window : windows) window.resize(std::size_t(windowSize) * 2);

    const std::size_t inPitch = std::size_t(inW) * 4;
    const std::size_t outPitch = std::size_t(outW) * 4;
    const FilterRows filter = activeFilters().rows;
    shareOut(rowCount, workers, [&](int begin, int end, int worker) {
        const std::uint8_t* in = input + std::size_t(begin) * inPitch;
        std::uint8_t* out = output + std::size_t(begin) * outPitch;
        filter(table, chunks.data(), windows[std::size_t(worker)].data(), end - begin, in, inW,
               out, outW, whitenTransparent);
    });
}

void verticalPass(const std::uint8_t* input, int columnCount, int inH, std::uint8_t* output,
                  int outH, bool whitenTransparent, int threads) {
    const WeightTable table = buildWeightTable(outH, inH);
    const int workers = workersFor(std::int64_t(columnCount) * inH, threads);
    const FilterColumns filter = activeFilters().columns;
    shareOut(outH, workers, [&](int begin, int end, int) {
        filter(table, input, columnCount, output, begin, end, whitenTransparent);
    });
}

}  // namespace

double cubicKernel(double x) {
    const double a = std::fabs(x);
    if (a < 1.0) return (kP3 * a + kP2) * (a * a) + kP0;
    if (a < 2.0) return ((kQ3 * a + kQ2) * a + kQ1) * a + kQ0;
    return 0.0;
}

WeightTable buildWeightTable(int outSize, int inSize) {
    const double scale = double(outSize) / double(inSize);
    // Shrinking widens the kernel to cover 1/scale source pixels per output
    // pixel and lowers it by the same factor.
    const double width = scale < 1.0 ? kSupport / scale : kSupport;
    const double factor = scale < 1.0 ? scale : 1.0;
    const double offset = (0.5 / scale) - 0.5;

    WeightTable table;
    table.maxTaps = 2 * int(std::ceil(width)) + 1;
    table.spans.resize(std::size_t(outSize));
    table.weights.assign(std::size_t(outSize) * std::size_t(table.maxTaps), 0.0);

    for (int i = 0; i < outSize; ++i) {
        // Not ((i + 0.5) / scale) - 0.5: that rounds differently.
        const double center = (double(i) / scale) + offset;
        int first = std::max(int(std::floor(center - width)), 0);
        const int last = std::min(int(std::ceil(center + width)), inSize - 1);
        if (last - first + 1 > table.maxTaps) ++first;

        double* w = table.weights.data() + std::size_t(i) * table.maxTaps;
        double sum = 0.0;
        for (int k = first; k <= last; ++k) {
            const double x = (center - double(k)) * factor;
            w[k - first] = cubicKernel(x) * factor;
            sum = sum + w[k - first];
        }
        // Near an edge the missing taps are left out, not mirrored; the rest
        // is scaled back up to a unit sum.
        if (sum > 0.0 && sum != 1.0)
            for (int k = 0; k <= last - first; ++k) w[k] = w[k] / sum;
        table.spans[std::size_t(i)] = WeightSpan{first, last};
    }
    return table;
}

void filterRows(int rowCount, const std::uint8_t* input, int inW, std::uint8_t* output, int outW) {
    horizontalPass(rowCount, input, inW, output, outW, false, 0);
}

void filterColumns(const std::uint8_t* input, int columnCount, int inH, std::uint8_t* output,
                   int outH) {
    verticalPass(input, columnCount, inH, output, outH, false, 0);
}

bool smoothResample(const std::uint8_t* source, int srcW, int srcH, std::uint8_t* destination,
                    int dstW, int dstH, int threads) {
    // The intermediate is rounded to bytes, so the pass order changes the
    // result; running the shrinking axis first keeps it the smaller of the two.
    const bool verticalFirst = std::int64_t(srcH) * dstW > std::int64_t(srcW) * dstH;
    try {
        if (verticalFirst) {
            auto between = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(srcW) *
                                                                          std::size_t(dstH) * 4);
            verticalPass(source, srcW, srcH, between.get(), dstH, true, threads);
            horizontalPass(dstH, between.get(), srcW, destination, dstW, false, threads);
        } else {
            auto between = std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(dstW) *
                                                                          std::size_t(srcH) * 4);
            horizontalPass(srcH, source, srcW, between.get(), dstW, true, threads);
            verticalPass(between.get(), dstW, srcH, destination, dstH, false, threads);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

}  // namespace tessary
