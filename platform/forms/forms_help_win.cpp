/*
 * Turns a help context, a keyword or F1 over a window into one call of OnHelp, made in
 * HelpCommand, which answers false when no handler is set.
 */
#include "platform/forms/forms.h"

#include "platform/text.h"

bool TApplication::HelpCommand(std::uint16_t command, std::intptr_t data) {
    bool callHelp = true;
    return OnHelp ? OnHelp(command, data, callHelp) : false;
}

bool TApplication::HelpContext(int context) {
    return HelpCommand(HELP_CONTEXT, context);
}

bool TApplication::HelpKeyword(const std::string& keyword) {
    const std::wstring text = Utf8ToWide(keyword);
    return HelpCommand(HELP_KEY, reinterpret_cast<std::intptr_t>(text.c_str()));
}

bool TApplication::HelpKeyDown(HWND window) {
    for (TControl* c = TWinControl::FindControl(window); c; c = c->Parent()) {
        if (c->HelpContext() != 0) {
            HelpContext(c->HelpContext());
            // Finding a context uses up the key, even when no handler takes the request.
            return true;
        }
    }
    return false;
}
