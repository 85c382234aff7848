// The cipher of the "[$1:" tokens: the map tool enciphers the unit and procedure names of the
// symbol map with it, the program's log expansion deciphers them with the developer password.
// It needs nothing but the utility library's Base64, so that the map tool, which runs on the
// build machine, compiles it as it is.
#pragma once
#include <string>
#include <string_view>

// Each byte XOR the key's byte at the same place, the key repeated; the same call undoes it.
std::string XorWithKey(std::string_view text, std::string_view key);

// The content of a "[$1:" token for the name, as the map tool writes it: salt is 6 characters
// that vary the cipher from token to token.
std::string EncryptTokenText(std::string_view name, std::string_view password,
                             std::string_view salt);
// The plain name of a "[$1:" token's content (check value, "x", salt and Base64 text), or the
// content unchanged when its check value does not match.
std::string DecryptTokenText(std::string_view content, std::string_view password);
