// What the encoding detection needs of the operating system; one implementation per build
// (mytool_encoding_win.cpp, mytool_encoding_posix.cpp).
#pragma once
#include <string>
#include <string_view>

namespace encoding_os {
// The system's ANSI code page; natively Windows-1252 stands in for it.
unsigned AnsiCodePage();
// 8-bit text in that code page as UTF-8; empty when it cannot be converted.
std::string AnsiToUtf8(std::string_view bytes);
} // namespace encoding_os
