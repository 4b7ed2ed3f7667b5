// The face images storyscene loads, by face index. The generator (tools/make_assets) draws them
// and lists them in its manifest; the tests and scripts take the names from there.
#pragma once

constexpr int face_count = 3;
constexpr const char* face_files[face_count] = {"gazou.bmp", "gazou2.bmp", "gazou3.bmp"};
