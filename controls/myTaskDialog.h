// The task dialog calls: messages, choices and text input with markup text.
#pragma once
#include <string>

// Title, markup text and one "OK" button, kept on top of all windows.
void MessageDialogTopmost(const std::string& title, const std::string& text);
