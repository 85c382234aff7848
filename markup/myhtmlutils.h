// Small helpers on HTML and markup text.
#pragma once
#include <string>
#include <string_view>

// The web addresses of a message text wrapped in link tags for the markup painter. Escaped angle
// brackets ("&lt;", "&gt;") stay outside the links; an address written from "www." or "ftp." on
// links to "http://" or "ftp://" followed by the address as written.
std::string LinkifyUrls(std::string_view text);
