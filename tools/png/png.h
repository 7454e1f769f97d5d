// A small PNG writer over zlib (8-bit RGBA, no interlace), for previews and captured frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes for width x height RGBA pixels, top row first; empty when the
// size does not match the pixels or compression fails.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
// Writes the bytes to a new file; false when it cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
