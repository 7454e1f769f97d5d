// A tiny PNG writer (8-bit RGBA, no interlace) for looking at the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file's bytes for width x height RGBA pixels, top row first;
// empty when compression fails.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
