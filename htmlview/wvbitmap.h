// Pictures as the HTML view's cache keeps them: BMP bytes. Our own BMP writer for 32-bit pixels,
// the size a BMP header gives, and the fallback picture that stands in for content that cannot
// be read as a picture (32 by 32 pixels, 8 bits per pixel with a palette of 256, 2 102 bytes,
// kept as Base64 text of 2 804 characters).
#pragma once
#include "htmlview/wvimagecache.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A BMP file of 32-bit pixels ($00RRGGBB, the top row first), written bottom-up as BI_RGB.
std::string WriteBmp32(std::int32_t width, std::int32_t height,
                       const std::vector<std::uint32_t>& pixels);
// Width and height from a BMP file's headers; none for anything else.
std::optional<TImageSize> BmpSize(std::string_view bytes);

const std::string& FallbackPictureBase64();
// The fallback picture's BMP bytes.
std::string FallbackPicture();
