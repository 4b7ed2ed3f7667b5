// make_assets --probe FILE.mp3: decodes a tune as a gapless player does (the LAME header's delay
// and padding trimmed) and reports its length and the step at the loop seam, for the tests.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ma {

int probe_mp3(const char* path) {
    FILE* f = std::fopen(path, "rb");
    if (!f) {
        std::fprintf(stderr, "probe: cannot open %s\n", path);
        return 1;
    }
    std::vector<unsigned char> bytes;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);

    hip_t hip = hip_decode_init();
    std::vector<short> pcm;
    short l[1152 * 4], r[1152 * 4];
    mp3data_struct info{};
    int delay = -1, padding = -1;
    int got = 0;
    // mpglib wants the stream in pieces: feed a piece, then take every frame it completes.
    for (size_t pos = 0; pos < bytes.size() && got >= 0; pos += 1024) {
        size_t len = std::min<size_t>(1024, bytes.size() - pos);
        got = hip_decode1_headersB(hip, bytes.data() + pos, len, l, r, &info, &delay, &padding);
        while (got > 0) {
            pcm.insert(pcm.end(), l, l + got);
            got = hip_decode1_headersB(hip, nullptr, 0, l, r, &info, &delay, &padding);
        }
    }
    hip_decode_exit(hip);
    if (got < 0 || pcm.empty() || delay < 0 || padding < 0) {
        std::fprintf(stderr, "probe: %s does not decode, or has no gapless header\n", path);
        return 1;
    }
    size_t skip = (size_t)delay + 529, trim = padding > 529 ? (size_t)padding - 529 : 0;
    if (skip + trim >= pcm.size()) return 1;
    std::vector<short> x(pcm.begin() + skip, pcm.end() - trim);
    double typical = 0, peak = 0;
    for (size_t i = 1; i < x.size(); i++) typical += std::abs(x[i] - x[i - 1]);
    for (short v : x) peak = std::fmax(peak, std::abs(v) / 32768.0);
    typical /= (double)(x.size() - 1) * 32768.0;
    double seam = std::abs(x.front() - x.back()) / 32768.0;
    std::printf("rate %d\nsamples %zu\nseconds %.3f\npeak %.3f\nseam_step %.5f\ntypical_step %.5f\n",
                info.samplerate, x.size(), (double)x.size() / info.samplerate, peak, seam, typical);
    return 0;
}

}  // namespace ma
