// Helpers of the regular-expression tests: UTF-8 in, compact descriptions of matches out.
#pragma once
#include <string>
#include <string_view>

#include "platform/text.h"
#include "util/myregex.h"

inline std::u16string U(std::string_view text) {
    return Utf8ToUtf16(text);
}

// The code of the EMyRegex that compiling the expression raises, 0 when it compiles.
inline int CompileError(std::string_view expression, std::string* message = nullptr) {
    TMyRegex r;
    r.SetExpression(U(expression));
    try {
        r.Compile();
    } catch (const EMyRegex& e) {
        if (message)
            *message = e.what();
        return e.ErrorCode();
    }
    return 0;
}

// Every match that Exec and ExecNext find (at most limit), each as "position:text", followed
// by its groups 1 to groups in brackets ("-" for a group that did not take part), separated by
// blanks; "none" without a match, "error N" when the engine raises N.
inline std::string Matches(TMyRegex& r, std::string_view subject, int groups = 0, int limit = 20) {
    const std::u16string s = U(subject);
    std::string out;
    try {
        for (bool found = r.Exec(s); found && limit-- > 0; found = r.ExecNext()) {
            if (!out.empty())
                out += ' ';
            out += std::to_string(r.MatchStart(0)) + ":" +
                   Utf16ToUtf8(
                       s.substr(std::size_t(r.MatchStart(0) - 1), std::size_t(r.MatchLength(0))));
            if (groups > 0) {
                out += '[';
                for (int g = 1; g <= groups; ++g) {
                    if (g > 1)
                        out += '|';
                    if (r.MatchStart(g) < 0)
                        out += '-';
                    else
                        out += Utf16ToUtf8(s.substr(std::size_t(r.MatchStart(g) - 1),
                                                    std::size_t(r.MatchLength(g))));
                }
                out += ']';
            }
        }
    } catch (const EMyRegex& e) {
        return "error " + std::to_string(e.ErrorCode());
    }
    return out.empty() ? "none" : out;
}

inline std::string Matches(std::string_view expression, std::string_view subject, int groups = 0,
                           int limit = 20) {
    TMyRegex r;
    r.SetExpression(U(expression));
    return Matches(r, subject, groups, limit);
}

// The first match only.
inline std::string First(std::string_view expression, std::string_view subject, int groups = 0) {
    return Matches(expression, subject, groups, 1);
}
