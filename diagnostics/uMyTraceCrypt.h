// Names in the logs in a form that only the maker reads back. Thread names are scrambled into
// "[$2:" tokens when they are registered; the unit and procedure names of the symbol map come
// enciphered as "[$1:" tokens from the map tool. Every log text passes ExpandTraceTokens before
// it is shown or written: with the developer password the tokens become plain names again,
// without it (on every machine but the maker's) the text stays as it is.
#pragma once
#include "diagnostics/uMyTokenCipher.h"

#include <functional>
#include <string>
#include <string_view>

// The CRC-32 of the bytes (reflected polynomial 0xEDB88320, start all ones, final complement)
// as unsigned decimal text; empty for empty input. "abc" gives 891568578.
std::string TraceCrc32Text(std::string_view text);
// Base64 of TraceCrc32Text(text) + ":" + text.
std::string TracePackChecked(std::string_view text);
// The text that TracePackChecked packed, or empty when its check does not match.
std::string TraceUnpackChecked(std::string_view packed);

// The build's scramble key (10 lower-case letters, a build setting).
std::string_view ScrambleKey();
// "[$2:" + TracePackChecked(XorWithKey(name, ScrambleKey())) + "]".
std::string ScrambleThreadName(std::string_view name);

// The part of text that pattern (holding exactly one "*") matches: with the "*" first, from the
// start to the end of the first occurrence of the rest; with it last, from the last occurrence
// of the head to the end; inside, from the last head before the first tail that follows the
// first head, to the end of that tail. Empty when nothing matches or the pattern has not
// exactly one "*".
std::string ExtractByWildcard(std::string_view text, std::string_view pattern);

// The text with every "[$1:" and "[$2:" token replaced by its plain name ("[UNKNOWN]" when it
// gives none), tokens broken across lines joined first; unchanged without the password.
std::string ExpandTraceTokens(std::string_view text);
// Where ExpandTraceTokens takes the developer password from (trimmed; empty: none). The
// developer ini's "mytracePW2" in developer mode by default; tests set their own.
std::function<std::string()>& TracePasswordSource();
