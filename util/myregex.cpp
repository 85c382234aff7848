// The regular-expression object: state, modifiers, errors and their messages.
#include "util/myregex.h"

#include <limits>

#include "platform/text.h"

// The four tables are flat, with one slot for each pair of level and group. The pointers start as
// null, which the match queries read as "no match".
TMyRegex::TMyRegex()
    : FStarts(std::size_t(LevelCount) * GroupCount, nullptr),
      FEnds(std::size_t(LevelCount) * GroupCount, nullptr),
      FOpened(std::size_t(LevelCount) * GroupCount, nullptr),
      FReturnAtClose(std::size_t(LevelCount) * GroupCount, 0) {
    // -1 marks a group number without a slot. Number 0 keeps slot 0 from the start, so that it
    // passes the map check in MatchStart and MatchLength.
    FGroupMap.fill(-1);
    FGroupMap[0] = 0;
}

TMyRegex::~TMyRegex() = default;

// Drops the compiled state together, so that no part of it outlives the expression or modifiers it
// was built for. SetExpression takes an empty FProgram as the sign that nothing is compiled.
void TMyRegex::DiscardProgram() {
    FProgram.clear();
    FNegLookbehind.reset();
}

void TMyRegex::SetExpression(std::u16string_view expression) {
    // Setting the same text again keeps a program that exists, so repeated calls with one
    // expression do not cost a new compilation.
    if (expression == FExpression && !FProgram.empty())
        return;
    FExpression.assign(expression);
    DiscardProgram();
}

// The setters below share this through a pointer to the flag's member. An unchanged value keeps
// the program; a changed one discards it, since it was compiled under the old modifiers.
void TMyRegex::SetModifier(bool TModifiers::*flag, bool value) {
    if (FModifiers.*flag == value)
        return;
    FModifiers.*flag = value;
    DiscardProgram();
}

void TMyRegex::SetIgnoreCase(bool value) {
    SetModifier(&TModifiers::I, value);
}
void TMyRegex::SetCyrillicRange(bool value) {
    SetModifier(&TModifiers::R, value);
}
void TMyRegex::SetDotMatchesAll(bool value) {
    SetModifier(&TModifiers::S, value);
}
void TMyRegex::SetGreedy(bool value) {
    SetModifier(&TModifiers::G, value);
}
void TMyRegex::SetMultiLine(bool value) {
    SetModifier(&TModifiers::M, value);
}
void TMyRegex::SetExtended(bool value) {
    SetModifier(&TModifiers::X, value);
}

// Reading clears the code, so a second call returns 0 until another error is raised.
std::int32_t TMyRegex::TakeLastError() {
    const std::int32_t code = FLastError;
    FLastError = 0;
    return code;
}

// Returns a 1-based position in UTF-16 units, or -1. The group number is first translated by
// FGroupMap into the slot n, whose pointers are read at level 0. If the group begins two units
// after FInputStart, the result is 2 + 1 = 3.
std::int32_t TMyRegex::MatchStart(int group) const {
    // The range test must come first, because it protects the index into FGroupMap.
    if (group < 0 || group >= GroupCount || FGroupMap[group] < 0)
        return -1;
    const int n = FGroupMap[group];
    const char16_t* s = StartOf(0, n);
    const char16_t* e = EndOf(0, n);
    if (!s || !e)
        return -1;
    return std::int32_t(s - FInputStart) + 1;
}

// Uses the same lookup as MatchStart and counts UTF-16 units, so a surrogate pair counts as 2. A
// group that matched the empty string gives 0, while one without a match gives -1.
std::int32_t TMyRegex::MatchLength(int group) const {
    if (group < 0 || group >= GroupCount || FGroupMap[group] < 0)
        return -1;
    const int n = FGroupMap[group];
    const char16_t* s = StartOf(0, n);
    const char16_t* e = EndOf(0, n);
    if (!s || !e)
        return -1;
    return std::int32_t(e - s);
}

std::int32_t TMyRegex::GroupIndexOfName(std::u16string_view name) const {
    // The search begins at 1, as group 0 is not looked up by name, and is bounded by the table
    // size as well as by the group count. Unnamed groups are skipped, so an empty name finds
    // nothing.
    for (int g = 1; g <= FUserGroupCount && g < GroupCount; ++g)
        if (!FGroupNames[g].empty() && FGroupNames[g] == name)
            return g;
    return -1;
}

void TMyRegex::RaiseError(std::int32_t code) {
    // Stored before the throw, so that TakeLastError still reports the code after the exception
    // was caught.
    FLastError = code;
    // FParse is used only while compiling; otherwise FCompilerPos keeps its earlier value.
    if (FCompiling)
        FCompilerPos = FParse - FExprStart;
    std::string message = Utf16ToUtf8(ErrorText(code));
    // Codes below 1000 get the position as a 0-based offset into the expression: with FParse three
    // units past FExprStart the message ends in " (pos 3)". Codes from 1000 on get none in the
    // text, but the exception still carries FCompilerPos.
    if (code < 1000)
        message += " (pos " + std::to_string(FCompilerPos) + ")";
    throw EMyRegex(message, code, FCompilerPos);
}

void TMyRegex::Fail(std::int32_t code) {
    RaiseError(code);
    throw EMyRegex(Utf16ToUtf8(ErrorText(code)), code, FCompilerPos);
}

namespace {

// The index is the opcode's number, so the order must follow the opcode values. The two null
// entries hold the places of 26 and 27, which keeps "BSUBEXP" at 28; OpcodeName treats them as
// having no name here.
constexpr const char* OpcodeNames[] = {
    "END",        "BOL",        "EOL",       "ANY",       "ANYOF",      "ANYBUT",      "BRANCH",
    "BACK",       "EXACTLY",    "NOTHING",   "STAR",      "PLUS",       "ANYDIGIT",    "NOTDIGIT",
    "ANYLETTER",  "NOTLETTER",  "ANYSPACE",  "NOTSPACE",  "BRACES",     "COMMENT",     "EXACTLY/CI",
    "ANYOF/CI",   "ANYBUT/CI",  "LOOPENTRY", "LOOP",      "EOL2",       nullptr,       nullptr,
    "BSUBEXP",    "BSUBEXP/CI", "STARNG",    "PLUSNG",    "BRACESNG",   "LOOPNG",      "BOLML",
    "EOLML",      "ANYML",      "BOUND",     "NOTBOUND",  "ANYHORZSEP", "NOTHORZSEP",  "ANYVERTSEP",
    "NOTVERTSEP", "ANYCATEG",   "NOTCATEG",  "STAR_POSS", "PLUS_POSS",  "BRACES_POSS", "RECURSION"};

// Widens byte by byte, which is right for ASCII only; a multi-byte UTF-8 character would fall
// apart into several units.
std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

} // namespace

// Tries the name table first, then the three numbered ranges, in which the distance from the base
// is the group number: OP_OPEN + 3 gives "OPEN[3]". The comparisons leave out the bases
// themselves, so the numbers run from 1 to GroupCount - 1.
std::u16string TMyRegex::OpcodeName(std::uint16_t opcode) {
    if (opcode < std::size(OpcodeNames) && OpcodeNames[opcode])
        return Ascii(OpcodeNames[opcode]);
    const char* kind = nullptr;
    int n = 0;
    if (opcode > OP_OPEN && opcode < OP_OPEN + GroupCount) {
        kind = "OPEN";
        n = opcode - OP_OPEN;
    } else if (opcode > OP_CLOSE && opcode < OP_CLOSE + GroupCount) {
        kind = "CLOSE";
        n = opcode - OP_CLOSE;
    } else if (opcode > OP_SUBCALL && opcode < OP_SUBCALL + GroupCount) {
        kind = "SUBCALL";
        n = opcode - OP_SUBCALL;
    }
    // Fail throws, so kind is not null when the name is put together below.
    if (!kind)
        Fail(1011);
    return Ascii(std::string(kind) + "[" + std::to_string(n) + "]");
}

// Fixed texts are collected in a narrow pointer and widened once at the end. Codes 101 and 123
// return directly, because their messages include details held in the object.
std::u16string TMyRegex::ErrorText(std::int32_t code) {
    const char* text = nullptr;
    switch (code) {
    case 0:
        text = "No errors";
        break;
    case 100:
        text = "Regex compile: null argument";
        break;
    case 101:
        // FErrorChar has to be set before error 101 is raised. It is appended as UTF-16, so a
        // character outside ASCII is kept.
        return Ascii("Regex compile: unknown meta-character: \\") + FErrorChar;
    case 102:
        text = "Regex compile: ParseReg: too many ()";
        break;
    // Both codes share one text, so only the code in the exception tells them apart.
    case 103:
    case 104:
        text = "Regex compile: ParseReg: unmatched ()";
        break;
    case 105:
        text = "Regex compile: ParseReg: junk at end";
        break;
    case 106:
        text = "Regex compile: *+ operand could be empty";
        break;
    case 107:
        text = "Regex compile: nested quantifier *?+";
        break;
    case 108:
        text = "Regex compile: bad hex digit";
        break;
    case 109:
        text = "Regex compile: invalid [] range";
        break;
    case 110:
        text = "Regex compile: parse atom trailing \\";
        break;
    case 111:
        text = "Regex compile: no hex code after \\x";
        break;
    case 112:
        text = "Regex compile: hex code after \\x is too big";
        break;
    case 113:
        text = "Regex compile: unmatched []";
        break;
    case 114:
        text = "Regex compile: internal fail on char \"|\", \")\"";
        break;
    case 115:
        text = "Regex compile: quantifier ?+*{ follows nothing";
        break;
    case 116:
        text = "Regex compile: trailing \\";
        break;
    case 117:
        text = "Regex compile: no letter \"A\"..\"Z\" after \\c";
        break;
    case 118:
        text = "Regex compile: metachar after \"-\" in [] range";
        break;
    case 119:
        text = "Regex compile: ParseAtom internal disaster";
        break;
    case 120:
        text = "Regex compile: incorrect expression in (?...) brackets";
        break;
    case 121:
        text = "Regex compile: incorrect {} braces";
        break;
    case 122:
        text = "Regex compile: braces {} argument too big";
        break;
    case 123:
        // FErrorOpcode has to be set before this error is raised, as the message spells out its
        // name through OpcodeName.
        return Ascii("Regex compile: unknown opcode in FillFirstCharSet (") +
               OpcodeName(FErrorOpcode) + u")";
    case 124:
        text = "Regex compile: braces {} min param greater then max";
        break;
    case 125:
        text = "Regex compile: unclosed (?#comment)";
        break;
    case 126:
        text = "Regex compile: if you use braces {} and non-greedy ops *?, +?, ?? for complex "
               "cases, enable complex braces";
        break;
    case 127:
        text = "Regex compile: incorrect modifier in (?...)";
        break;
    case 128:
        text = "Regex compile: LinePairedSeparator must countain two different chars or be empty";
        break;
    case 129:
        text = "Regex compile: invalid category after \\p or \\P";
        break;
    case 130:
        text = "Regex compile: too small CharCheckers array";
        break;
    case 131:
        text = "Regex compile: possessive + after complex braces: (foo){n,m}+";
        break;
    case 132:
        text = "Regex compile: bad recursion (?R)";
        break;
    case 133:
        text = "Regex compile: bad subroutine call";
        break;
    case 140:
        text = "Regex compile: bad named group";
        break;
    case 141:
        text = "Regex compile: bad identifier in named group";
        break;
    case 142:
        text = "Regex compile: bad back-reference to named group";
        break;
    case 143:
        text = "Regex compile: named group defined more than once";
        break;
    case 150:
        text = "Regex compile: bad lookahead";
        break;
    case 152:
        text = "Regex compile: bad lookbehind";
        break;
    case 153:
        text = "Regex compile: lookbehind (?<!foo) must have fixed length";
        break;
    case 154:
        text = "Regex compile: lookaround brackets must be at the very beginning/ending";
        break;
    case 1000:
        text = "Regex exec: RegRepeat called inappropriately";
        break;
    case 1001:
        text = "Regex exec: MatchPrim memory corruption";
        break;
    case 1002:
        text = "Regex exec: MatchPrim corrupted pointers";
        break;
    case 1003:
        text = "Regex exec: empty expression";
        break;
    case 1004:
        text = "Regex exec: corrupted opcode (no magic byte)";
        break;
    case 1006:
        text = "Regex exec: offset must be >0";
        break;
    case 1007:
        text = "Regex exec: ExecNext without Exec(Pos)";
        break;
    case 1008:
        text = "Regex exec: invalid opcode in char class";
        break;
    case 1011:
        text = "Regex dump: corrupted opcode";
        break;
    case 1013:
        text = "Regex compile: incorrect  modifier";
        break;
    case 1014:
        text = "Regex exec: loop stack exceeded";
        break;
    case 1015:
        text = "Regex exec: loop without loop entry";
        break;
    case 9999:
        text = "TMyRegex: Recursion depth exceeded";
        break;
    // Numbers without a case, such as 151 or 1005, end here, so text is not null at the conversion
    // below.
    default:
        text = "Unknown error";
        break;
    }
    return Ascii(text);
}
