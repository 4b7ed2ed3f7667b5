// The canvas's rows of blends for processors with AVX2 (this file alone is compiled for it, and
// only on x86-64: elsewhere it is empty).
#if defined(__x86_64__)
#if !defined(__AVX2__)
#error "blend_avx2.cpp needs -mavx2 on x86-64 (CMakeLists.txt gives it)"
#endif
#include "blend_rows.h"

namespace kit {

void blend_rows_avx2(int m, bool key, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n,
                     int rows, int p) {
    blend_any_rows(m, key, out, out_step, src, src_step, n, rows, p);
}

}  // namespace kit

namespace kit {

// The turned draw's source pixels along one screen row: out[i] is the picture's pixel at
// (u + i du, v + i dv) in 32.32 fixed point (columns mirrored when asked), four at a time with
// the processor's gather; the same integer steps as one at a time, so the same pixels.
void gather_row_avx2(uint32_t* out, const uint32_t* src, int w, long long u, long long v, long long du,
                     long long dv, int n, bool mirror) {
    int i = 0;
    const __m256i du4 = _mm256_set1_epi64x(4 * du), dv4 = _mm256_set1_epi64x(4 * dv);
    // u + j du in lane j.
    auto start = [&](long long a, long long step) {
        long long t[4] = {a, a + step, a + 2 * step, a + 3 * step};
        return _mm256_loadu_si256((const __m256i*)t);
    };
    __m256i uv = start(u, du), vv = start(v, dv);
    const __m256i width = _mm256_set1_epi64x(w), last = _mm256_set1_epi64x(w - 1);
    for (; i + 4 <= n; i += 4) {
        __m256i sx = _mm256_srli_epi64(uv, 32);
        if (mirror) sx = _mm256_sub_epi64(last, sx);
        const __m256i sy = _mm256_srli_epi64(vv, 32);
        const __m256i index = _mm256_add_epi64(_mm256_mul_epu32(sy, width), sx);
        _mm_storeu_si128((__m128i*)(out + i), _mm256_i64gather_epi32((const int*)src, index, 4));
        uv = _mm256_add_epi64(uv, du4);
        vv = _mm256_add_epi64(vv, dv4);
    }
    u += du * i, v += dv * i;
    for (; i < n; ++i, u += du, v += dv) {
        int sx = (int)(u >> 32);
        if (mirror) sx = w - 1 - sx;
        out[i] = src[(long long)(v >> 32) * w + sx];
    }
}

}  // namespace kit

#endif  // __x86_64__
