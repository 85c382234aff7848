// Differential test of the regular-expression engine against PCRE2 (16-bit library): random
// expressions from the syntax both share, run on random subjects, must give the same match, at
// the same position, with the same groups. Seeded, so every run checks the same cases.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/text.h"
#include "util/myregex.h"

namespace {

using TRng = std::mt19937;

int Pick(TRng& rng, int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

bool Chance(TRng& rng, int percent) {
    return Pick(rng, 100) < percent;
}

// Characters of the subjects: ASCII letters and digits, blank, line feed, a letter above 255
// that neither engine folds differently here, and a character beyond the basic plane.
const std::u16string SubjectAlphabet = u"aabbcAB12 -_\n\u03BB\U0001F600";

struct TGenerator {
    explicit TGenerator(TRng& rng) : Rng(rng) {}
    TRng& Rng;
    int Groups = 0;       // capturing groups opened so far
    bool Complex = false; // has a lookbehind: only first matches are compared

    std::u16string Literal() {
        static const char16_t chars[] = u"abcA1 -_";
        const char16_t c = chars[Pick(Rng, 8)];
        return std::u16string(1, c);
    }

    std::u16string ClassBody() {
        static const std::u16string parts[] = {u"a",   u"b",   u"c",     u"a-c",   u"A-Z", u"0-9",
                                               u"\\d", u"\\w", u"\\s",   u"_",     u" ",   u"\\-",
                                               u"1",   u"x-z", u"\\x41", u"\u03BB"};
        std::u16string body;
        const int n = 1 + Pick(Rng, 3);
        for (int i = 0; i < n; ++i)
            body += parts[Pick(Rng, 16)];
        return body;
    }

    // A single-character atom (may take any quantifier, possessive included).
    std::u16string SimpleAtom() {
        switch (Pick(Rng, 10)) {
        case 0:
        case 1:
        case 2:
            return Literal();
        case 3:
            return u".";
        case 4: {
            static const char16_t* esc[] = {u"\\d", u"\\w", u"\\s", u"\\D",   u"\\W",     u"\\S",
                                            u"\\h", u"\\v", u"\\.", u"\\x61", u"\\x{62}", u"\\n"};
            return esc[Pick(Rng, 12)];
        }
        case 5:
            if (Groups > 0)
                return u"\\" + std::u16string(1, char16_t('1' + Pick(Rng, std::min(Groups, 9))));
            return Literal();
        case 6:
            return u"[^" + ClassBody() + u"]";
        case 7:
            return Chance(Rng, 30) ? u"[]" + ClassBody() + u"]" : u"[" + ClassBody() + u"-]";
        default:
            return u"[" + ClassBody() + u"]";
        }
    }

    std::u16string Quantifier(bool simple) {
        static const char16_t* q[] = {u"*", u"+", u"?", u"{2}", u"{1,}", u"{0,2}", u"{1,3}"};
        std::u16string s = q[Pick(Rng, 7)];
        const int suffix = Pick(Rng, 10);
        if (suffix < 3)
            s += u"?";
        else if (suffix < 5 && simple)
            s += u"+";
        return s;
    }

    std::u16string Group(int depth) {
        switch (Pick(Rng, 6)) {
        case 0:
            return u"(?:" + Alternation(depth + 1) + u")";
        case 1:
            return u"(?>" + Alternation(depth + 1) + u")";
        case 2: {
            const int g = ++Groups;
            return u"(?P<n" + std::u16string(1, char16_t('0' + g % 10)) + u"x" +
                   std::u16string(1, char16_t('a' + g / 10)) + u">" + Alternation(depth + 1) + u")";
        }
        default: {
            ++Groups;
            return u"(" + Alternation(depth + 1) + u")";
        }
        }
    }

    std::u16string Piece(int depth) {
        const int kind = Pick(Rng, 20);
        if (kind < 11) {
            std::u16string atom = SimpleAtom();
            // "." is simple only while s is on, and a possessive "*" or "+" on an atom that is
            // not simple works as a greedy one.
            if (Chance(Rng, 35))
                atom += Quantifier(atom != u".");
            return atom;
        }
        if (kind < 16 && depth < 3) {
            std::u16string g = Group(depth);
            if (Chance(Rng, 35))
                g += Quantifier(false);
            return g;
        }
        switch (Pick(Rng, 8)) {
        case 0:
            return u"^";
        case 1:
            return u"$";
        case 2:
            return u"\\b";
        case 3:
            return u"\\B";
        case 4:
            return Chance(Rng, 50) ? u"\\z" : u"\\Z";
        case 5:
            return Chance(Rng, 50) ? u"(?i)" : u"(?-i)";
        case 6:
            return u"(?-s)";
        default:
            return u"(?#c)";
        }
    }

    std::u16string Sequence(int depth) {
        std::u16string s;
        const int n = Pick(Rng, 4) + (depth == 0 ? 1 : 0);
        for (int i = 0; i < n; ++i) {
            const std::u16string piece = Piece(depth);
            // "\1" then "1" would read as group 11 (or an octal escape) elsewhere.
            if (s.size() >= 2 && s[s.size() - 2] == '\\' && IsDigit(s.back()) && IsDigit(piece[0]))
                s += u"(?#c)";
            s += piece;
        }
        return s;
    }

    std::u16string Alternation(int depth) {
        std::u16string s = Sequence(depth);
        while (Chance(Rng, 25))
            s += u"|" + Sequence(depth);
        return s;
    }

    std::u16string Expression() {
        std::u16string s;
        const int look = Pick(Rng, 12);
        if (look == 0) {
            // The engine's positive lookbehind is matched from the attempt position on, so it
            // stands in front of the whole expression here.
            const bool positive = Chance(Rng, 50);
            s = positive ? u"(?<=" : u"(?<!";
            s += Literal() + Literal() + u")";
            Complex = true;
            s += positive ? u"(?:" + Alternation(0) + u")" : Alternation(0);
        } else {
            s += Alternation(0);
        }
        if (look == 1)
            s += u"(?=" + Literal() + Literal() + u")";
        else if (look == 2)
            s += u"(?!" + Literal() + SimpleAtom() + u")";
        return s;
    }
};

std::u16string Subject(TRng& rng, const std::u16string& pattern) {
    std::u16string s;
    const int n = Pick(rng, 16);
    for (int i = 0; i < n; ++i) {
        // Half the characters come from the expression, so that matches are frequent.
        char16_t c;
        if (Chance(rng, 50) && !pattern.empty()) {
            c = pattern[std::size_t(Pick(rng, int(pattern.size())))];
            if (c == '\\' || (c >= 0xD800 && c <= 0xDFFF))
                c = 'a';
        } else {
            c = SubjectAlphabet[std::size_t(Pick(rng, int(SubjectAlphabet.size())))];
        }
        s += c;
        if (c >= 0xD800 && c <= 0xDBFF)
            s += SubjectAlphabet.back();
    }
    return s;
}

struct TPcre {
    pcre2_code* Code = nullptr;
    pcre2_match_data* Data = nullptr;
    ~TPcre() {
        pcre2_match_data_free(Data);
        pcre2_code_free(Code);
    }
};

// One match as both engines report it: start (0-based) and length of groups 0..count.
using TMatch = std::vector<std::pair<long, long>>;

std::string Show(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c >= 32 && c < 127)
            out += char(c);
        else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "\\x{%X}", unsigned(c));
            out += hex;
        }
    }
    return out;
}

std::string Show(const TMatch& m) {
    if (m.empty())
        return "no match";
    std::string out;
    for (const auto& [s, l] : m)
        out += "(" + std::to_string(s) + "," + std::to_string(l) + ")";
    return out;
}

struct TStats {
    long Cases = 0, Compared = 0, Matches = 0, OwnRejected = 0, PcreRejected = 0, PcreLimit = 0,
         Depth = 0, Walks = 0;
};

// Compiles the expression in both engines and compares them on each subject.
void RunPattern(const std::u16string& pattern, const std::vector<std::u16string>& subjects,
                int groups, bool walk, TStats& stats, int& failures) {
    stats.Cases += long(subjects.size());
    TMyRegex own;
    own.SetExpression(pattern);
    try {
        own.Compile();
    } catch (const EMyRegex&) {
        stats.OwnRejected += long(subjects.size());
        return;
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    // Without PCRE2's optimisations: its first-character logic misses matches of some
    // expressions with quantified back-references, and its automatic possessive repeats lose
    // matches before atomic groups with an empty alternative; its interpreter itself finds them.
    TPcre pcre;
    pcre.Code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                              PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY | PCRE2_NO_START_OPTIMIZE |
                                  PCRE2_NO_AUTO_POSSESS,
                              &error, &offset, context);
    pcre2_compile_context_free(context);
    if (!pcre.Code) {
        stats.PcreRejected += long(subjects.size());
        return;
    }
    pcre.Data = pcre2_match_data_create_from_pattern(pcre.Code, nullptr);

    for (const std::u16string& subject : subjects) {
        // Walk the matches the way ExecNext does: on after each match, one position further
        // after an empty one.
        std::vector<TMatch> ownMatches, pcreMatches;
        try {
            bool found = own.Exec(subject);
            while (found) {
                TMatch m;
                for (int g = 0; g <= groups; ++g)
                    m.emplace_back(own.MatchStart(g) < 0 ? -1 : own.MatchStart(g) - 1,
                                   own.MatchLength(g));
                ownMatches.push_back(m);
                if (!walk || ownMatches.size() >= 8)
                    break;
                found = own.ExecNext();
            }
        } catch (const EMyRegex& e) {
            if (e.ErrorCode() == 9999) {
                ++stats.Depth;
                return;
            }
            ADD_FAILURE() << "engine error " << e.what() << " for /" << Show(pattern) << "/ on \""
                          << Show(subject) << "\"";
            ++failures;
            continue;
        }
        PCRE2_SIZE start = 0;
        bool limited = false;
        while (start <= subject.size()) {
            const int rc = pcre2_match(pcre.Code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                       subject.size(), start, 0, pcre.Data, nullptr);
            limited = rc < 0 && rc != PCRE2_ERROR_NOMATCH;
            if (rc < 0)
                break;
            const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(pcre.Data);
            TMatch m;
            for (int g = 0; g <= groups; ++g) {
                if (g >= rc || ov[2 * g] == PCRE2_UNSET)
                    m.emplace_back(-1, -1);
                else
                    m.emplace_back(long(ov[2 * g]), long(ov[2 * g + 1] - ov[2 * g]));
            }
            pcreMatches.push_back(m);
            if (!walk || pcreMatches.size() >= 8)
                break;
            start = ov[1] + (ov[1] == ov[0] ? 1 : 0);
        }
        // PCRE2 gave up (its match limit): nothing to compare.
        if (limited) {
            ++stats.PcreLimit;
            continue;
        }
        ++stats.Compared;
        if (!ownMatches.empty())
            ++stats.Matches;
        if (walk)
            ++stats.Walks;
        if (ownMatches != pcreMatches) {
            ++failures;
            if (failures <= 30) {
                std::string ownText, pcreText;
                for (const auto& m : ownMatches)
                    ownText += Show(m) + " ";
                for (const auto& m : pcreMatches)
                    pcreText += Show(m) + " ";
                ADD_FAILURE() << "/" << Show(pattern) << "/ on \"" << Show(subject) << "\": own "
                              << ownText << "pcre2 " << pcreText;
            }
        }
    }
}

TEST(RegexDifferential, AgreesWithPcre2OnGeneratedCases) {
    // REGEX_DIFF_SEED explores other cases; the suite always runs the default seed.
    const char* seed = std::getenv("REGEX_DIFF_SEED");
    TRng rng(seed ? unsigned(std::strtoul(seed, nullptr, 10)) : 20240611u);
    TStats stats;
    int failures = 0;
    constexpr long Wanted = 100000;
    constexpr int SubjectsPerPattern = 8;
    for (int i = 0; stats.Compared < Wanted && i < 100000; ++i) {
        TGenerator gen(rng);
        const std::u16string pattern = gen.Expression();
        std::vector<std::u16string> subjects;
        for (int k = 0; k < SubjectsPerPattern; ++k)
            subjects.push_back(Subject(rng, pattern));
        RunPattern(pattern, subjects, gen.Groups, !gen.Complex, stats, failures);
    }
    std::printf("cases %ld, compared %ld (with a match %ld, walked %ld); rejected by the engine "
                "%ld, by PCRE2 %ld; PCRE2 match limit %ld, engine depth limit %ld\n",
                stats.Cases, stats.Compared, stats.Matches, stats.Walks, stats.OwnRejected,
                stats.PcreRejected, stats.PcreLimit, stats.Depth);
    EXPECT_EQ(failures, 0);
    EXPECT_GE(stats.Compared, Wanted);
}

// Alternations of plain literals, which the search scans for with its own aids (pairs and
// triples of leading characters); short and long literals, on subjects made of the same few
// characters so that near misses are frequent.
TEST(RegexDifferential, AgreesWithPcre2OnLiteralAlternations) {
    TRng rng(20240612u);
    static const std::u16string alphabet = u"abA\u03BB";
    TStats stats;
    int failures = 0;
    for (int i = 0; i < 3000; ++i) {
        std::u16string pattern;
        const int alternatives = 2 + Pick(rng, 4);
        for (int a = 0; a < alternatives; ++a) {
            if (a > 0)
                pattern += u'|';
            const int length = 1 + Pick(rng, Chance(rng, 20) ? 14 : 6);
            for (int k = 0; k < length; ++k)
                pattern += alphabet[std::size_t(Pick(rng, int(alphabet.size())))];
        }
        std::vector<std::u16string> subjects;
        for (int k = 0; k < 8; ++k) {
            std::u16string subject;
            const int n = Pick(rng, 40);
            while (int(subject.size()) < n) {
                // Pieces of the expression's literals, and characters between them.
                if (Chance(rng, 40)) {
                    const std::size_t from = std::size_t(Pick(rng, int(pattern.size())));
                    subject += pattern.substr(from, std::size_t(1 + Pick(rng, 8)));
                } else {
                    subject += (alphabet + u" ")[std::size_t(Pick(rng, int(alphabet.size()) + 1))];
                }
            }
            for (char16_t& c : subject)
                if (c == u'|')
                    c = u' ';
            subjects.push_back(subject);
        }
        RunPattern(pattern, subjects, 0, true, stats, failures);
    }
    std::printf("literal alternations: compared %ld (with a match %ld)\n", stats.Compared,
                stats.Matches);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(stats.Compared, stats.Cases);
}

} // namespace
