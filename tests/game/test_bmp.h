// Test pictures and sounds, written into a scratch folder that a test makes its current directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "test_folder.h"

// A 24-bit bottom-up BMP; colour(x, y) gives 0x00RRGGBB.
inline bool write_bmp(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    const int row_bytes = (w * 3 + 3) / 4 * 4;
    const uint32_t data_size = uint32_t(row_bytes) * uint32_t(h);
    std::vector<uint8_t> file(54 + data_size, 0);
    auto put16 = [&](int at, uint32_t v) { file[at] = v & 0xff; file[at + 1] = (v >> 8) & 0xff; };
    auto put32 = [&](int at, uint32_t v) { put16(at, v & 0xffff); put16(at + 2, v >> 16); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    put16(26, 1);
    put16(28, 24);
    put32(34, data_size);
    for (int y = 0; y < h; y++) {
        uint8_t* row = &file[54 + size_t(h - 1 - y) * row_bytes];
        for (int x = 0; x < w; x++) {
            const uint32_t c = colour(x, y);
            row[x * 3] = c & 0xff;
            row[x * 3 + 1] = (c >> 8) & 0xff;
            row[x * 3 + 2] = (c >> 16) & 0xff;
        }
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    std::fclose(f);
    return ok;
}

// The colour a test sheet gives every pixel of tile k: never black, different for every tile and
// every sheet marker.
inline uint32_t tile_colour(int marker, int tile) { return (uint32_t(marker) << 16) | (uint32_t(tile + 1) << 8) | 0x33; }

// A sheet ten tiles wide, each tile filled with tile_colour(marker, k).
inline bool write_tile_sheet(const std::string& path, int marker, int rows, int tile_size) {
    return write_bmp(path, 10 * tile_size, rows * tile_size, [&](int x, int y) {
        return tile_colour(marker, (y / tile_size) * 10 + x / tile_size);
    });
}

// A short 8-bit mono WAV.
inline bool write_wav(const std::string& path, int samples = 800) {
    std::vector<uint8_t> file(44 + samples, 0x80);
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++) file[at + i] = (v >> (8 * i)) & 0xff;
    };
    auto tag = [&](int at, const char* s) {
        for (int i = 0; i < 4; i++) file[at + i] = uint8_t(s[i]);
    };
    tag(0, "RIFF");
    put32(4, uint32_t(36 + samples));
    tag(8, "WAVE");
    tag(12, "fmt ");
    put32(16, 16);
    put32(20, 1 | (1 << 16));  // PCM, one channel
    put32(24, 8000);
    put32(28, 8000);
    put32(32, 1 | (8 << 16));  // block align 1, 8 bits
    tag(36, "data");
    put32(40, uint32_t(samples));
    for (int i = 0; i < samples; i++) file[44 + i] = uint8_t(0x80 + ((i / 8) % 2 ? 40 : -40));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    std::fclose(f);
    return ok;
}

// A fresh folder made the current directory for the object's life.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = test_folder::temp_root() + "/g2test-XXXXXX";
        const char* made = mkdtemp(&tmpl[0]);
        path_ = made != nullptr ? made : "";
        char here[4096];
        old_ = getcwd(here, sizeof here) != nullptr ? here : "/";
        if (path_.empty() || chdir(path_.c_str()) != 0) std::perror(path_.empty() ? "mkdtemp" : "chdir");
    }
    ~ScratchDir() {
        if (chdir(old_.c_str()) != 0) std::perror("chdir");
        if (!path_.empty()) test_folder::remove_tree(path_);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string old_;
};
