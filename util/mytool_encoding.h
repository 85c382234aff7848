// Text-encoding detection: bytes of a text file written by any program, turned into UTF-8.
#pragma once
#include <string>
#include <string_view>

// Byte-order-mark kinds, tested on the first bytes in this order (UTF-32 before UTF-16, so
// FF FE 00 00 is UTF-32 little-endian).
inline constexpr int BomUtf8 = 0;    // EF BB BF
inline constexpr int BomUtf32Be = 3; // 00 00 FE FF
inline constexpr int BomUtf32Le = 4; // FF FE 00 00
inline constexpr int BomUtf16Be = 1; // FE FF
inline constexpr int BomUtf16Le = 2; // FF FE
inline constexpr int BomNone = 5;

int BomKind(std::string_view bytes);
// BomKind is UTF-16 big- or little-endian.
bool IsUtf16Bom(std::string_view bytes);
// At least one byte of 128 or above, and the whole text well-formed UTF-8.
bool IsStrictUtf8(std::string_view bytes);
// IsStrictUtf8 of the bytes without their byte-order marks.
bool IsUtf8Text(std::string_view bytes);
// Removes every EF BB BF, then one leading UTF-32 or UTF-16 mark.
void RemoveBoms(std::string& bytes);
// The text as UTF-8: ASCII and UTF-8 stay as they are, UTF-16 and UTF-32 with a mark are
// converted, anything else is taken as the system's ANSI code page. Byte-order marks are
// removed and NUL bytes become spaces.
std::string ToUtf8Text(std::string_view bytes);
