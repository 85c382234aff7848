// The task dialog calls: messages and choices with markup text. Until the task dialog itself is
// built they show plain dialogs with the markup reduced to text.
#pragma once
#include <string>
#include <vector>

// Title, markup text and one "OK" button.
void MessageDialog(const std::string& title, const std::string& text);
// The same, kept on top of all windows.
void MessageDialogTopmost(const std::string& title, const std::string& text);
// Title, markup text and one button per caption, the first one the default: the 1-based
// number of the clicked button, -1 after Esc.
int ChoiceDialog(const std::string& title, const std::string& text,
                 const std::vector<std::string>& buttons);
// The same, kept on top of all windows.
int ChoiceDialogTopmost(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons);
