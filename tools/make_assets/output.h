// The files the generator writes: 24-bit BMP pictures, 16-bit mono WAV effects, MP3 tunes and
// PNG previews for looking at the pictures.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace ma {

constexpr int kRate = 44100;

bool write_bmp(const std::string& path, const Canvas& c);
bool write_png(const std::string& path, const Canvas& c);
// samples in -1..1
bool write_wav(const std::string& path, const std::vector<float>& samples);
bool write_mp3(const std::string& path, const std::vector<float>& samples);

}  // namespace ma
