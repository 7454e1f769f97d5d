// A minimal PNG writer for RGBA frames (8 bits per channel, no filtering), over zlib.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The PNG file bytes of width x height RGBA pixels stored top row first; empty on failure.
std::vector<uint8_t> EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
