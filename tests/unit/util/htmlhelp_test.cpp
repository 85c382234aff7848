#include "util/myHTMLHelp.h"

#include <gtest/gtest.h>

TEST(HtmlHelp, RequestsMapToViewerCalls) {
    const struct {
        std::uint16_t Command;
        std::intptr_t Data;
        THtmlHelpCall Call;
    } cases[] = {
        {WinHelpContext, 20, {HtmlHelpContext, true, 20}},
        {WinHelpContextPopup, 30, {HtmlHelpContext, true, 30}},
        {WinHelpQuit, 5, {HtmlHelpCloseAll, false, 0}},
        {3, 7, {HtmlHelpDisplayTopic, true, 0}}, // HELP_INDEX and every other command
        {0x105, 7, {HtmlHelpDisplayTopic, true, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlHelpCallFor(c.Command, c.Data), c.Call) << c.Command;
    // A context passes its low 32 bits.
    EXPECT_EQ(HtmlHelpCallFor(WinHelpContext, static_cast<std::intptr_t>(0x1234500000010LL)).Data,
              0x10u);
}

TEST(HtmlHelp, KeywordPointerPassesWhole) {
    // On the 64-bit build a pointer cut to 32 bits would point elsewhere.
    const char keyword[] = "index";
    const auto data = reinterpret_cast<std::intptr_t>(keyword);
    EXPECT_EQ(HtmlHelpCallFor(WinHelpKey, data),
              (THtmlHelpCall{HtmlHelpDisplayIndex, true, static_cast<std::uintptr_t>(data)}));
}
