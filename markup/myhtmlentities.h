// Decoding of HTML character references in UTF-8 text. Plain functions without state.
//
// DecodeHtmlEntities decodes the named references of its table and, on request, numeric
// references and the wide spaces, but keeps "<", ">", "&" and the double quote as references;
// DecodeBasicEntities decodes exactly those four. Callers that want plain text run both.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Code-page 1252 codes 0x80..0x9F to their characters; every other value is returned unchanged.
std::int32_t Cp1252ToUnicode(std::int32_t code);

// Looks at the bytes after the "&" at the 1-based position. When they spell a name of the table
// followed by ";", stores the character in UTF-8 as replacement, advances position past the ";"
// and returns true; otherwise changes nothing and returns false. Exact letter case.
bool DecodeNamedEntity(std::string_view text, std::int32_t& position, std::string& replacement);

// Named references; with wideSpacesAsBlanks "&nbsp;", "&ensp;" and "&emsp;" become one blank;
// with numericRefs "&#...;" and "&#x...;" are decoded when at least eight bytes follow the "&".
std::string DecodeHtmlEntities(std::string_view text, bool wideSpacesAsBlanks, bool numericRefs);

// "&lt;", "&gt;", "&amp;", "&quot;" and the decimal references of those four characters.
std::string DecodeBasicEntities(std::string_view text);
