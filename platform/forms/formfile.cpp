/*
 * Turns the text of a form file into a tree of objects with their properties, and converts single
 * values for the controls that read them. The reader goes through the text once by recursive
 * descent, with one position that its methods share and move forward; the first character of a
 * value decides its kind. Errors inside the reader are exceptions that carry the line, and they
 * become a false result at its entry point. The conversions of a value raise theirs to the caller.
 */
#include "platform/forms/formfile.h"

#include "platform/forms/classes.h"
#include "platform/graphics.h"
#include "platform/text.h"

#include <cctype>
#include <charconv>
#include <limits>

bool TFormValue::AsBool() const {
    if (kind == Kind::Ident && (Str == "True" || Str == "False"))
        return Str == "True";
    throw EFormError("'" + Str + "' is not a boolean");
}

int TFormValue::AsInt() const {
    // Int has 64 bits, so the range is checked before the cast: 2147483648 is refused rather than
    // wrapped to a negative number.
    if (kind != Kind::Integer || Int < std::numeric_limits<int>::min() ||
        Int > std::numeric_limits<int>::max())
        throw EFormError("'" + Str + "' is not an integer");
    return static_cast<int>(Int);
}

std::int32_t TFormValue::AsColor() const {
    // Unlike AsInt, this keeps the low 32 bits without a range check, so $80000005 is accepted and
    // becomes a negative number with the same bits.
    if (kind == Kind::Integer)
        return static_cast<std::int32_t>(Int);
    TColor c = 0;
    if (kind != Kind::Ident || !IdentToColor(Str, c))
        throw EFormError("'" + Str + "' is not a colour");
    return c;
}

namespace {

class TFormReader {
public:
    explicit TFormReader(std::string_view text) : FText(text) {}

    // Text left over after the root's end is an error. On failure root keeps what was read up to
    // that point.
    bool Read(TFormObject& root, std::string& error) {
        try {
            SkipBlanks();
            ReadObject(root, 0);
            SkipBlanks();
            if (FPos < FText.size())
                Fail("text after the last end");
            return true;
        } catch (const EFormError& e) {
            error = e.Message();
            return false;
        }
    }

private:
    // Bounds the recursion of ReadObject, and so the stack that a deeply nested file can use. The
    // root has depth 0, so 65 levels are accepted and the next one fails.
    static constexpr int MaxDepth = 64;

    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < FPos && i < FText.size(); ++i)
            line += FText[i] == '\n';
        throw EFormError("form file line " + std::to_string(line) + ": " + what);
    }

    void SkipBlanks() {
        while (FPos < FText.size()) {
            const char c = FText[FPos];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                ++FPos;
            else if (c == '/' && FPos + 1 < FText.size() && FText[FPos + 1] == '/')
                while (FPos < FText.size() && FText[FPos] != '\n')
                    ++FPos;
            else
                break;
        }
    }

    // The dot makes "Items.Strings" a single name. The cast matters because isalnum is undefined
    // for negative char values, such as the bytes of UTF-8 text.
    static bool IsIdentChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
    }

    std::string ReadIdent() {
        SkipBlanks();
        const size_t start = FPos;
        while (FPos < FText.size() && IsIdentChar(FText[FPos]))
            ++FPos;
        if (start == FPos)
            Fail("name expected");
        return std::string(FText.substr(start, FPos - start));
    }

    void Expect(char c) {
        SkipBlanks();
        if (FPos >= FText.size() || FText[FPos] != c)
            Fail(std::string("'") + c + "' expected");
        ++FPos;
    }

    void ReadObject(TFormObject& obj, int depth) {
        if (depth > MaxDepth)
            Fail("objects nested too deeply");
        if (ReadIdent() != "object")
            Fail("'object' expected");
        obj.Name = ReadIdent();
        Expect(':');
        obj.ClassName = ReadIdent();
        for (;;) {
            SkipBlanks();
            const size_t save = FPos;
            const std::string word = ReadIdent();
            if (word == "end")
                return;
            if (word == "object") {
                // Goes back to the word, because ReadObject expects to read "object" itself.
                FPos = save;
                obj.Children.emplace_back();
                // The reference to the new child stays valid during the call, which adds only to
                // the child's own Children.
                ReadObject(obj.Children.back(), depth + 1);
                continue;
            }
            Expect('=');
            obj.Properties.emplace_back(word, ReadValue());
        }
    }

    TFormValue ReadValue() {
        SkipBlanks();
        if (FPos >= FText.size())
            Fail("value expected");
        TFormValue v;
        const char c = FText[FPos];
        if (c == '\'' || c == '#') {
            v.kind = TFormValue::Kind::String;
            v.Str = ReadString();
        } else if (c == '[') {
            v.kind = TFormValue::Kind::Set;
            ++FPos;
            SkipBlanks();
            // Commas are optional: [a, b] and [a b] both give two items, and [] gives none. If the
            // text ends first, Expect reports the missing bracket.
            while (FPos < FText.size() && FText[FPos] != ']') {
                v.Items.push_back(ReadIdent());
                SkipBlanks();
                if (FPos < FText.size() && FText[FPos] == ',')
                    ++FPos;
                SkipBlanks();
            }
            Expect(']');
        } else if (c == '(') {
            // A string list: ( 'first' 'second' ).
            v.kind = TFormValue::Kind::List;
            ++FPos;
            SkipBlanks();
            while (FPos < FText.size() && FText[FPos] != ')') {
                if (FText[FPos] != '\'' && FText[FPos] != '#')
                    Fail("string expected");
                v.Items.push_back(ReadString(true));
                SkipBlanks();
            }
            Expect(')');
        } else if (c == '-' || c == '$' || std::isdigit(static_cast<unsigned char>(c))) {
            v.kind = TFormValue::Kind::Integer;
            const size_t start = FPos;
            const bool negative = c == '-';
            if (negative)
                ++FPos;
            const bool hex = FPos < FText.size() && FText[FPos] == '$';
            if (hex)
                ++FPos;
            const size_t digits = FPos;
            // Hex digits are taken for decimal numbers too, so that 12AB is one bad number:
            // from_chars stops at the A, short of FPos, and the check below fails.
            while (FPos < FText.size() && std::isxdigit(static_cast<unsigned char>(FText[FPos])))
                ++FPos;
            uint64_t n = 0;
            const auto r =
                std::from_chars(FText.data() + digits, FText.data() + FPos, n, hex ? 16 : 10);
            // The limit of 2 to the power 62 keeps both the cast to int64_t and the negation in
            // range. A lone "-" or "$" fails here as well, having no digits.
            if (r.ec != std::errc() || r.ptr != FText.data() + FPos || n > (uint64_t(1) << 62))
                Fail("bad number");
            v.Int = negative ? -static_cast<int64_t>(n) : static_cast<int64_t>(n);
            v.Str = std::string(FText.substr(start, FPos - start));
        } else {
            v.kind = TFormValue::Kind::Ident;
            v.Str = ReadIdent();
        }
        return v;
    }

    // 'text' with '' for a quote, #nn for a character code (as UTF-8), concatenated with '+'
    // or by following each other; in a list only parts that touch (or '+') join, so that the
    // strings on their own lines stay items of their own.
    std::string ReadString(bool inList = false) {
        std::string out;
        for (;;) {
            SkipBlanks();
            if (FPos < FText.size() && FText[FPos] == '\'') {
                ++FPos;
                for (;;) {
                    // A quoted part must close on its own line, so a forgotten quote is reported
                    // there and does not swallow the lines after it.
                    if (FPos >= FText.size() || FText[FPos] == '\n')
                        Fail("string not closed");
                    if (FText[FPos] == '\'') {
                        // A doubled quote is tested before the closing one: 'It''s' gives It's.
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            out += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    out += FText[FPos++];
                }
            } else if (FPos < FText.size() && FText[FPos] == '#') {
                ++FPos;
                const size_t start = FPos;
                while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])))
                    ++FPos;
                unsigned code = 0;
                const auto r = std::from_chars(FText.data() + start, FText.data() + FPos, code);
                if (r.ec != std::errc() || start == FPos || code > 0x10FFFF)
                    Fail("bad character code");
                AppendUtf8(out, code);
            } else {
                Fail("string expected");
            }
            // Remembers where the part ended, to tell whether blanks follow. In a list, 'a'#13 'b'
            // gives two items, the first ending in the code 13, while 'a' + 'b' gives one; outside
            // a list both forms give one string.
            const size_t end = FPos;
            SkipBlanks();
            if (FPos < FText.size() && FText[FPos] == '+') {
                ++FPos;
                continue;
            }
            const bool touching = FPos == end;
            if (FPos < FText.size() && (FText[FPos] == '\'' || FText[FPos] == '#') &&
                (touching || !inList))
                continue;
            return out;
        }
    }

    std::string_view FText;
    size_t FPos = 0;
};

} // namespace

bool ParseFormFile(std::string_view text, TFormObject& root, std::string& error) {
    // Clears what an earlier parse left in root, since the reader only appends properties and
    // children.
    root = TFormObject{};
    return TFormReader(text).Read(root, error);
}
