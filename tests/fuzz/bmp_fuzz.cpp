// libFuzzer target: any bytes given to the BMP decoder either decode to a picture whose pixel
// count matches its size, or are refused; nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::Image image;
    if (kit::decode_bmp(data, size, &image) == nullptr) {
        if (image.w <= 0 || image.h <= 0 || image.px.size() != size_t(image.w) * size_t(image.h)) std::abort();
    }
    return 0;
}
