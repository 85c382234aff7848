// PNG encoding of screenshots: 8-bit RGB, one zlib stream, no filtering.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// rgb holds width * height pixels, top row first, three bytes (red, green, blue) each.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgb);
