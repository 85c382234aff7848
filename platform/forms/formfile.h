// Form files: the controls, captions, bounds and event bindings of a form as text, read when
// the form is created. The format:
//   object frmMain: TfrmMain
//     Caption = 'Driftpad'            strings in single quotes, '' for a quote, #13 for a code
//     Width = 320                     integers
//     Visible = False                 identifiers (booleans, enumeration values)
//     BorderIcons = [biSystemMenu]    sets
//     Items.Strings = ('a' 'b')       string lists
//     OnCreate = FormCreate           events name a handler of the form
//     object Timer1: TTimer
//       Interval = 20000
//     end
//   end
// Pixel values are at 96 DPI; the controls scale them when they read them.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct TFormValue {
    enum class Kind { Integer, String, Ident, Set, List };
    Kind kind = Kind::Ident;
    int64_t Int = 0;
    std::string Str;                // the string, or the identifier
    std::vector<std::string> Items; // the members of a set, the strings of a list

    bool AsBool() const; // True/False identifiers; raises EFormError otherwise
    int AsInt() const;   // raises EFormError for a non-integer
    // An integer, or a colour identifier ("clBtnFace"); raises EFormError for anything else.
    std::int32_t AsColor() const;
};

// An enumeration value written by its name: the index of value's identifier among names; false
// when it is none of them.
template <typename E>
bool ReadEnum(const TFormValue& value, std::initializer_list<const char*> names, E& out) {
    int i = 0;
    for (const char* n : names) {
        if (value.Str == n) {
            out = static_cast<E>(i);
            return true;
        }
        ++i;
    }
    return false;
}

struct TFormObject {
    std::string Name;
    std::string ClassName;
    std::vector<std::pair<std::string, TFormValue>> Properties;
    std::vector<TFormObject> Children;
};

// Reads a form file; on a syntax error returns false with the line number in error.
bool ParseFormFile(std::string_view text, TFormObject& root, std::string& error);
