// The sort key orders texts as AnsiCompareText compares them (in both builds: natively by
// lower-cased units, on Windows by the locale's sort keys).
#include "platform/sysutils.h"

#include <gtest/gtest.h>

namespace {

// Only the direction of a comparison counts, because AnsiCompareText may return a value of any
// size: 7 gives 1 - 0 = 1 and -7 gives 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(AnsiSortKey, OrdersAsAnsiCompareText) {
    const char* const texts[] = {"notepad",   "Notepad", "NOTEPAD",   "Note",     "notepad++",
                                 "Notepad 2", "paint",   "Paint.NET", "Äpfel",    "apfel",
                                 "Zip",       "zip 7",   "",          "10 tools", "9 tools"};
    // Pairs come in both orders and each text also meets itself, so 15 texts give 225 checks and a
    // one-sided ordering is caught.
    for (const char* a : texts)
        for (const char* b : texts) {
            const int compared = Sign(AnsiCompareText(a, b));
            const std::string ka = AnsiSortKey(a), kb = AnsiSortKey(b);
            // Keys are compared byte by byte, and 0 needs identical keys, not merely similar ones.
            const int keyed = ka < kb ? -1 : kb < ka ? 1 : 0;
            EXPECT_EQ(keyed, compared) << "\"" << a << "\" and \"" << b << "\"";
        }
}

TEST(FormatFloat, DigitPlacesGroupsAndRounding) {
    // Halves round away from zero in decimal: 0.25 gives 0.3 and -2.5 gives -3. The double nearest
    // 0.95 lies just below it, yet 1.0 is expected. A result of zero loses its minus sign.
    const struct {
        double Value;
        const char* Pattern;
        const char* Expected;
    } cases[] = {
        {0, "###0.0", "0.0"},          {0.05, "###0.0", "0.1"},
        {0.25, "###0.0", "0.3"},       {0.95, "###0.0", "1.0"},
        {999.95, "###0.0", "1000.0"},  {1234567.89, "###0.0", "1234567.9"},
        {0, "#,##0.00", "0.00"},       {0.05, "#,##0.00", "0.05"},
        {0.25, "#,##0.00", "0.25"},    {0.95, "#,##0.00", "0.95"},
        {999.95, "#,##0.00", "999.95"}, {1234567.89, "#,##0.00", "1,234,567.89"},
        {1.25, "0.0 ms", "1.3 ms"},    {5, "x#0", "x5"},
        {0.5, "#.##", ".5"},           {-2.5, "0", "-3"},
        {-0.04, "###0.0", "0.0"},      {12, "0000", "0012"},
        {1.5, "", "1.5"},              {0.1, "", "0.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.Value, c.Pattern), c.Expected) << c.Value << " " << c.Pattern;
}

} // namespace
