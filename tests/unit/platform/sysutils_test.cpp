// The sort key orders texts as AnsiCompareText compares them (in both builds: natively by
// lower-cased units, on Windows by the locale's sort keys).
#include "platform/sysutils.h"

#include <gtest/gtest.h>

namespace {

int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(AnsiSortKey, OrdersAsAnsiCompareText) {
    const char* const texts[] = {"notepad",   "Notepad", "NOTEPAD",   "Note",     "notepad++",
                                 "Notepad 2", "paint",   "Paint.NET", "Äpfel",    "apfel",
                                 "Zip",       "zip 7",   "",          "10 tools", "9 tools"};
    for (const char* a : texts)
        for (const char* b : texts) {
            const int compared = Sign(AnsiCompareText(a, b));
            const std::string ka = AnsiSortKey(a), kb = AnsiSortKey(b);
            const int keyed = ka < kb ? -1 : kb < ka ? 1 : 0;
            EXPECT_EQ(keyed, compared) << "\"" << a << "\" and \"" << b << "\"";
        }
}

} // namespace
