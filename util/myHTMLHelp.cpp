/*
 * Translates a WinHelp command into HtmlHelpW arguments; commands without a case of their own open
 * the help file's default topic.
 */
#include "util/myHTMLHelp.h"

THtmlHelpCall HtmlHelpCallFor(std::uint16_t command, std::intptr_t data) {
    // Narrowing first drops the sign extension: -1 becomes 0xFFFFFFFF.
    const auto low32 = static_cast<std::uintptr_t>(static_cast<std::uint32_t>(data));
    switch (command) {
    case WinHelpContext:
    case WinHelpContextPopup:
        return {HtmlHelpContext, true, low32};
    case WinHelpKey:
        return {HtmlHelpDisplayIndex, true, static_cast<std::uintptr_t>(data)};
    case WinHelpQuit:
        return {HtmlHelpCloseAll, false, 0};
    default:
        return {HtmlHelpDisplayTopic, true, 0};
    }
}
