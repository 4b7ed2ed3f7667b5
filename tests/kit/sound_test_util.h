// What the sound tests share: a folder of their own for the files they write, and the sounds
// they make in-process.
#pragma once

#include <lame/lame.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sound_test {

// A fresh folder under $TMPDIR (or /tmp), removed with all it holds when the test ends, failed
// or not.
class TempFolder {
public:
    TempFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/k2-sound-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (mkdtemp(name.data())) path_ = name.data();
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // The file, written afresh; its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string p = path(name);
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    // For a child that ends with exit(), where no destructor runs.
    void remove() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        path_.clear();
    }

private:
    std::string path_;
};

inline void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// A 16-bit mono tone, `samples` long.
inline std::string wav_bytes(int samples, int rate = 44100) {
    std::string data;
    for (int i = 0; i < samples; ++i) put_le(data, uint16_t(int16_t(8000 * std::sin(i * 0.05))), 2);
    std::string out = "RIFF";
    put_le(out, uint32_t(36 + data.size()), 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);
    put_le(out, 1, 2);  // PCM
    put_le(out, 1, 2);  // mono
    put_le(out, uint32_t(rate), 4);
    put_le(out, uint32_t(rate * 2), 4);  // bytes per second
    put_le(out, 2, 2);                   // block align
    put_le(out, 16, 2);                  // bits
    out += "data";
    put_le(out, uint32_t(data.size()), 4);
    return out + data;
}

// `frames` silent MPEG-1 layer III frames (128 kbit/s, 44100 Hz, joint stereo): 1152 samples each.
inline std::string silent_mp3(int frames) {
    std::string frame("\xFF\xFB\x90\x64", 4);
    frame.resize(417, '\0');
    std::string out;
    for (int i = 0; i < frames; ++i) out += frame;
    return out;
}

constexpr double kLeft = 16384, kRight = 8192;  // the tones' levels: half and a quarter of full scale

// A sine of freq Hz, `seconds` long, as `lame -r -s RATE -m m|j --resample RATE -b 64` encodes it:
// mono at kLeft, or joint stereo with the left at kLeft and the right at kRight. With the LAME
// tag, which gives a decoder the encoder's delay and padding; without it (`lame -t`) not.
inline std::string lame_tone(int rate, bool stereo, double seconds, double freq, bool tag) {
    lame_global_flags* lf = lame_init();
    if (!lf) return "";
    lame_set_in_samplerate(lf, rate);
    lame_set_out_samplerate(lf, rate);
    lame_set_num_channels(lf, stereo ? 2 : 1);
    lame_set_mode(lf, stereo ? JOINT_STEREO : MONO);
    lame_set_brate(lf, 64);
    lame_set_write_id3tag_automatic(lf, 0);
    lame_set_bWriteVbrTag(lf, tag ? 1 : 0);
    if (lame_init_params(lf) < 0) {
        lame_close(lf);
        return "";
    }
    const int n = int(std::lround(rate * seconds));
    std::vector<short> left(size_t(n) + 1), right(size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
        const double s = std::sin(2 * M_PI * freq * i / rate);
        left[size_t(i)] = short(std::lround(kLeft * s));
        right[size_t(i)] = short(std::lround(kRight * s));
    }
    std::vector<unsigned char> out(size_t(n) * 5 / 4 + 7200);
    int got = lame_encode_buffer(lf, left.data(), stereo ? right.data() : nullptr, n, out.data(), int(out.size()));
    if (got >= 0) {
        const int tail = lame_encode_flush(lf, out.data() + got, int(out.size()) - got);
        got = tail < 0 ? tail : got + tail;
    }
    if (got >= 0 && tag) {
        // The tag frame was written blank at the start; filled in now that the sizes are known.
        std::vector<unsigned char> frame(8192);
        const size_t size = lame_get_lametag_frame(lf, frame.data(), frame.size());
        if (size > 0 && size <= size_t(got)) std::memcpy(out.data(), frame.data(), size);
    }
    lame_close(lf);
    return got > 0 ? std::string(reinterpret_cast<char*>(out.data()), size_t(got)) : "";
}

// The lines of a captured stderr that are not the kit's own.
inline std::string foreign_lines(const std::string& err) {
    std::istringstream in(err);
    std::string line, out;
    while (std::getline(in, line))
        if (line.compare(0, 5, "kit: ") != 0) out += line + "\n";
    return out;
}

}  // namespace sound_test
