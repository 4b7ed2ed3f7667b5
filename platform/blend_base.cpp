// The canvas's rows of blends for the base instruction set (SSE2 on x86-64). Empty on other
// processors, where the canvas has only its plain rows.
#if defined(__x86_64__)
#include "blend_rows.h"

namespace kit {

void blend_rows_base(int m, bool key, uint32_t* out, int out_step, const uint32_t* src, int src_step, int n,
                     int rows, int p) {
    blend_any_rows(m, key, out, out_step, src, src_step, n, rows, p);
}

}  // namespace kit

#endif  // __x86_64__
