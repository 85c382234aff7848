// CRC-32, Base64 and packed bytes: binary data (icons) kept inside XML text as Base64 of
// "<CRC-32 of the data in decimal>:<data>", so that a damaged or foreign value reads as no data.
// All inputs and outputs are byte strings (any byte values, including 0).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The CRC-32 of ISO-HDLC / IEEE 802.3 (zlib's and PNG's). crc continues an earlier result: start
// with 0, or pass the result of the previous piece.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t count);
inline std::uint32_t Crc32(std::string_view bytes) {
    return Crc32(0, bytes.data(), bytes.size());
}
// The CRC-32 in decimal (no sign, no leading zeros); an empty string for empty input.
std::string Crc32Text(std::string_view bytes);

// Writes 4 * ceil(count / 3) characters of the RFC 4648 alphabet with "=" padding, no line
// breaks, and returns that number.
std::size_t Base64Encode(const void* buffer, char* output, std::size_t count);
std::string Base64EncodeString(std::string_view bytes);
// Decodes the count / 4 whole groups of four characters (1 to 3 characters after the last
// whole group are ignored) into output, which must hold count / 4 * 3 bytes, and returns the
// number of bytes written. A group whose third character is "=" gives 1 byte, one whose fourth
// only is "=" gives 2; each group stands on its own. Characters outside the alphabet count as 0.
std::size_t Base64Decode(const char* text, void* output, std::size_t count);
std::string Base64DecodeString(std::string_view text);

// The same as the two string forms above, under the names the diagnostics use.
inline std::string EncodeBase64Text(std::string_view bytes) {
    return Base64EncodeString(bytes);
}
inline std::string DecodeBase64Text(std::string_view text) {
    return Base64DecodeString(text);
}

// Base64 of Crc32Text(bytes) + ":" + bytes.
std::string PackChecked(std::string_view bytes);
// The payload of a packed text, or an empty string when its check value does not match.
std::string UnpackChecked(std::string_view text);
