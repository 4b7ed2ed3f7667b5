/*
 * Turns finished canvases and float sample buffers into BMP, PNG, WAV and MP3 files. Each writer
 * builds the whole file in a byte vector with the little- and big-endian helpers, then passes it
 * to save, which returns false if the open, the write or the close fails. The PNG writer makes its
 * own stored zlib stream, Adler-32 and chunk CRCs. The WAV and MP3 writers both turn floats into
 * 16-bit samples through pcm, and the MP3 path patches LAME's header frame after the flush.
 */
#include "output.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace ma {

namespace {

// Little-endian: 0x1234 goes out as 0x34, then 0x12.
void put16(std::vector<uint8_t>& b, unsigned v) {
    b.push_back(v & 255);
    b.push_back((v >> 8) & 255);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void put32be(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back((v >> s) & 255);
}

// The file is closed even after a short write; a short write or a failed close both give false.
bool save(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

int16_t pcm(float s) {
    float v = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
    return (int16_t)std::lround(v);
}

// Bitwise CRC-32 with the reflected polynomial that PNG uses. Pass c to continue a running value;
// the caller applies the final inversion.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t c = 0xffffffffu) {
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c;
}

// The CRC covers the type and the data but not the length field, so the body is built apart and
// then appended.
void png_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32be(out, (uint32_t)data.size());
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    put32be(out, crc32(body.data(), body.size()) ^ 0xffffffffu);
}

}  // namespace

bool write_bmp(const std::string& path, const Canvas& c) {
    // Each BMP row pads to a multiple of 4 bytes: a 50-pixel row is 150 bytes, rounded up to 152.
    int row = (c.w * 3 + 3) & ~3;
    uint32_t data = (uint32_t)row * c.h;
    std::vector<uint8_t> b;
    b.push_back('B');
    b.push_back('M');
    // The 14-byte file header plus the 40-byte info header make 54, which is also the offset where
    // the pixels start.
    put32(b, 54 + data);
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, c.w);
    put32(b, c.h);  // bottom-up rows
    put16(b, 1);
    put16(b, 24);
    put32(b, 0);
    put32(b, data);
    put32(b, 2835);
    put32(b, 2835);
    put32(b, 0);
    put32(b, 0);
    // Each pixel is written blue, green, red, the byte order of 24-bit BMP.
    for (int y = c.h - 1; y >= 0; y--) {
        for (int x = 0; x < c.w; x++) {
            Col p = c.get(x, y);
            b.push_back(blue(p));
            b.push_back(green(p));
            b.push_back(red(p));
        }
        for (int i = c.w * 3; i < row; i++) b.push_back(0);
    }
    return save(path, b);
}

// Uncompressed (stored) deflate: these are only previews.
bool write_png(const std::string& path, const Canvas& c) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < c.h; y++) {
        // Each scanline starts with filter type 0 (none), so the rows go into the stored blocks
        // unchanged.
        raw.push_back(0);
        for (int x = 0; x < c.w; x++) {
            Col p = c.get(x, y);
            raw.push_back(red(p));
            raw.push_back(green(p));
            raw.push_back(blue(p));
        }
    }
    // After the zlib header, the data goes in stored blocks of at most 65535 bytes. Each block has
    // a final-block flag byte, its length and the complement of the length. The pos == 0 test
    // makes an empty image still give one empty final block.
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t pos = 0; pos < raw.size() || pos == 0;) {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n >= raw.size();
        z.push_back(last ? 1 : 0);
        put16(z, (unsigned)n);
        put16(z, (unsigned)(~n & 0xffff));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
        if (last) break;
    }
    // The stream ends with a big-endian Adler-32 of the uncompressed bytes.
    uint32_t a = 1, s = 0;
    for (uint8_t v : raw) a = (a + v) % 65521, s = (s + a) % 65521;
    put32be(z, s << 16 | a);
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> ihdr;
    put32be(ihdr, c.w);
    put32be(ihdr, c.h);
    // 8 bits per channel and colour type 2 (RGB), then the default compression, default filter and
    // no interlace.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    png_chunk(out, "IHDR", ihdr);
    png_chunk(out, "IDAT", z);
    png_chunk(out, "IEND", {});
    return save(path, out);
}

bool write_wav(const std::string& path, const std::vector<float>& samples) {
    // Each mono 16-bit sample takes two bytes. The RIFF size counts everything after its own 8
    // bytes: 36 bytes of header fields plus the data.
    uint32_t data = (uint32_t)samples.size() * 2;
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, 1);  // mono
    put32(b, kRate);
    put32(b, kRate * 2);
    put16(b, 2);
    put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, data);
    for (float s : samples) put16(b, (uint16_t)pcm(s));
    return save(path, b);
}

bool write_mp3(const std::string& path, const std::vector<float>& samples) {
    lame_global_flags* lf = lame_init();
    if (!lf) return false;
    lame_set_in_samplerate(lf, kRate);
    lame_set_out_samplerate(lf, kRate);
    lame_set_num_channels(lf, 1);
    lame_set_mode(lf, MONO);
    lame_set_brate(lf, 128);
    lame_set_quality(lf, 5);
    lame_set_write_id3tag_automatic(lf, 0);
    lame_set_bWriteVbrTag(lf, 1);  // the LAME header tells gapless decoders the delay and padding
    if (lame_init_params(lf) < 0) {
        lame_close(lf);
        return false;
    }
    std::vector<short> in(samples.size());
    for (size_t i = 0; i < samples.size(); i++) in[i] = pcm(samples[i]);
    // The buffer allows 1.25 bytes per sample plus fixed margins, so the encode and the flush,
    // which writes after the n encoded bytes, both fit in it.
    std::vector<uint8_t> out(samples.size() * 5 / 4 + 7200 + 16384);
    int n = lame_encode_buffer(lf, in.data(), nullptr, (int)in.size(), out.data(), (int)out.size());
    if (n < 0) {
        lame_close(lf);
        return false;
    }
    int m = lame_encode_flush(lf, out.data() + n, (int)out.size() - n);
    if (m < 0) {
        lame_close(lf);
        return false;
    }
    out.resize(n + m);
    // The header frame at the start was written blank; lame fills it in now that the sizes are known.
    std::vector<uint8_t> tag(8192);
    size_t tn = lame_get_lametag_frame(lf, tag.data(), tag.size());
    // The tag frame overwrites the first tn bytes only when it fits in the output; a zero length
    // leaves the blank frame as it is.
    if (tn > 0 && tn <= out.size()) std::copy(tag.begin(), tag.begin() + tn, out.begin());
    lame_close(lf);
    return save(path, out);
}

}  // namespace ma
