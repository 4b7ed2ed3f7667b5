// Rows of blends, whole registers of pixels at a time; included by blend_base.cpp (SSE2) and
// blend_avx2.cpp (AVX2, compiled for it and used only where the processor has it), on x86-64
// only: elsewhere the canvas's plain rows do the work. It includes nothing of the standard
// library, so nothing built for AVX2 can be shared with the base build.
//
// The formulas per channel are the canvas's: alpha d + (s - d) * p / 255 truncated toward zero,
// add min(255, d + s * p / 255), subtract max(0, d - s * p / 255). Each s * p / 255 is
// floor(s * m / 65536) with m = ceil(65536 p / 255), exact for s, p <= 255 (a test checks
// every pair), so one high multiply does the scaling. Adding or subtracting black changes
// nothing, so those modes need no key test.
#pragma once

#if !defined(__x86_64__)
#error "blend_rows.h is for x86-64 only"
#endif

#include <immintrin.h>
#include <stdint.h>

namespace kit {
namespace {

#if defined(__AVX2__)
struct Lanes {
    using V = __m256i;
    static constexpr int kPixels = 8;
    static V load(const uint32_t* p) { return _mm256_loadu_si256((const V*)p); }
    static void store(uint32_t* p, V v) { _mm256_storeu_si256((V*)p, v); }
    static V set16(int v) { return _mm256_set1_epi16((short)v); }
    static V zero() { return _mm256_setzero_si256(); }
    // Unpacking and packing both work within each 128-bit half, so the bytes come back in place.
    static V scale(V x, V m) {
        const V z = zero();
        return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(x, z), m),
                                   _mm256_mulhi_epu16(_mm256_unpackhi_epi8(x, z), m));
    }
    static V adds(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V subs(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V add8(V a, V b) { return _mm256_add_epi8(a, b); }
    static V sub8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V keep_where_black(V s, V d, V r) { return _mm256_blendv_epi8(r, d, _mm256_cmpeq_epi32(s, zero())); }
};
#else
struct Lanes {
    using V = __m128i;
    static constexpr int kPixels = 4;
    static V load(const uint32_t* p) { return _mm_loadu_si128((const V*)p); }
    static void store(uint32_t* p, V v) { _mm_storeu_si128((V*)p, v); }
    static V set16(int v) { return _mm_set1_epi16((short)v); }
    static V zero() { return _mm_setzero_si128(); }
    static V scale(V x, V m) {
        const V z = zero();
        return _mm_packus_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(x, z), m),
                                _mm_mulhi_epu16(_mm_unpackhi_epi8(x, z), m));
    }
    static V adds(V a, V b) { return _mm_adds_epu8(a, b); }
    static V subs(V a, V b) { return _mm_subs_epu8(a, b); }
    static V add8(V a, V b) { return _mm_add_epi8(a, b); }
    static V sub8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V keep_where_black(V s, V d, V r) {
        const V black = _mm_cmpeq_epi32(s, zero());
        return _mm_or_si128(_mm_and_si128(black, d), _mm_andnot_si128(black, r));
    }
};
#endif

// FULL: the level is 255, so the scaling is the identity (m would be 65536). Modes: 0 none,
// 1 alpha, 2 add, 3 subtract.
template <int M, bool KEY, bool FULL>
inline Lanes::V blend_vector(Lanes::V d, Lanes::V s, Lanes::V m) {
    using L = Lanes;
    auto scaled = [m](L::V x) { return FULL ? x : L::scale(x, m); };
    L::V r;
    if constexpr (M == 0) {
        r = s;
    } else if constexpr (M == 2) {
        r = L::adds(d, scaled(s));
    } else if constexpr (M == 3) {
        r = L::subs(d, scaled(s));
    } else {
        // One of the two steps is 0 in each channel, and neither sum leaves 0..255.
        r = L::sub8(L::add8(d, scaled(L::subs(s, d))), scaled(L::subs(d, s)));
    }
    if constexpr (KEY && (M == 0 || M == 1)) r = L::keep_where_black(s, d, r);
    return r;
}

template <int M, bool KEY, bool FULL>
void blend_vectors(uint32_t* out, const uint32_t* src, int n, int p) {
    using L = Lanes;
    const L::V m = L::set16(FULL ? 0 : (p * 65536 + 254) / 255);
    int i = 0;
    for (; i + L::kPixels <= n; i += L::kPixels)
        L::store(out + i, blend_vector<M, KEY, FULL>(L::load(out + i), L::load(src + i), m));
    if (i == n) return;
    // The last few pixels through one padded register.
    uint32_t d[L::kPixels] = {}, s[L::kPixels] = {};
    for (int k = 0; i + k < n; ++k) d[k] = out[i + k], s[k] = src[i + k];
    L::store(d, blend_vector<M, KEY, FULL>(L::load(d), L::load(s), m));
    for (int k = 0; i + k < n; ++k) out[i + k] = d[k];
}

// rows rows of n pixels; each next row starts out_step and src_step pixels further on.
template <int M, bool KEY>
void blend_mode_rows(uint32_t* out, int out_step, const uint32_t* src, int src_step, int n, int rows, int p) {
    for (int r = 0; r < rows; ++r, out += out_step, src += src_step) {
        if (p >= 255)
            blend_vectors<M, KEY, true>(out, src, n, p);
        else
            blend_vectors<M, KEY, false>(out, src, n, p);
    }
}

template <bool KEY>
void blend_key_rows(int m, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n, int rows, int p) {
    switch (m) {
        case 1: blend_mode_rows<1, KEY>(out, out_step, src, src_step, n, rows, p); break;
        case 2: blend_mode_rows<2, KEY>(out, out_step, src, src_step, n, rows, p); break;
        case 3: blend_mode_rows<3, KEY>(out, out_step, src, src_step, n, rows, p); break;
        default: blend_mode_rows<0, KEY>(out, out_step, src, src_step, n, rows, p); break;
    }
}

inline void blend_any_rows(int m, bool key, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n,
                           int rows, int p) {
    if (key)
        blend_key_rows<true>(m, out, out_step, src, src_step, n, rows, p);
    else
        blend_key_rows<false>(m, out, out_step, src, src_step, n, rows, p);
}

}  // namespace
}  // namespace kit
