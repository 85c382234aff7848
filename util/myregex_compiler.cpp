// The regular-expression compiler: expression syntax to program units, and the search aids.
//
// Two passes over the expression: the first counts units and registers the groups and the
// negative lookbehind, the second emits the nodes. Node chains are linked the classic way: each
// parse step returns its first node, and Tail links the end of a chain to what follows.
#include "util/myregex.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "util/myregex_chars.h"

namespace {

// Units of a node before its operand: one for the opcode and four for the distance. The operand of
// a node at offset p therefore begins at p + 5.
constexpr std::ptrdiff_t HeadSize = 5;

// Flags of a parse step.
constexpr unsigned FlagHasWidth = 1; // never matches the empty string
// Back-references carry this flag too, so that a simple repeat node can hold them, although the
// text they match may be longer than one character. Code that counts characters has to single them
// out, as FixedLength and Finish do.
constexpr unsigned FlagSimple = 2;   // matches exactly one character
// Finish looks for a must-literal when this flag reaches the top level.
constexpr unsigned FlagSpStart = 4;  // starts with a repeat

// The characters that end a literal run. "]" and "}" are missing because outside a class they are
// plain text.
bool IsSpecial(char16_t c) {
    switch (c) {
    case '$':
    case '(':
    case ')':
    case '*':
    case '+':
    case '.':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '{':
    case '|':
        return true;
    default:
        return false;
    }
}

bool IsQuantifier(char16_t c) {
    return c == '*' || c == '+' || c == '?' || c == '{';
}

bool IsAsciiAlnum(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigitChar(char16_t c) {
    return c >= '0' && c <= '9';
}

bool IsNameChar(char16_t c) {
    return IsAsciiAlnum(c) || c == '_';
}

// Gives 0 to 15 for a hexadecimal digit of either case, so "f" and "F" are both 15, and -1 for
// anything else.
int HexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The node of a class escape letter, 0 when the letter is none.
std::uint16_t ClassEscapeOp(char16_t c) {
    switch (c) {
    case 'd':
        return TMyRegex::OP_ANYDIGIT;
    case 'D':
        return TMyRegex::OP_NOTDIGIT;
    case 'w':
        return TMyRegex::OP_ANYLETTER;
    case 'W':
        return TMyRegex::OP_NOTLETTER;
    case 's':
        return TMyRegex::OP_ANYSPACE;
    case 'S':
        return TMyRegex::OP_NOTSPACE;
    case 'h':
        return TMyRegex::OP_ANYHORZSEP;
    case 'H':
        return TMyRegex::OP_NOTHORZSEP;
    case 'v':
        return TMyRegex::OP_ANYVERTSEP;
    case 'V':
        return TMyRegex::OP_NOTVERTSEP;
    default:
        // 0 is also OP_END, which no escape letter yields, so it can stand for "none".
        return 0;
    }
}

// The checker of a class escape letter, -1 when the letter is none.
int ClassEscapeChecker(char16_t c) {
    switch (c) {
    case 'w':
        return RegexCheckWord;
    case 'W':
        return RegexCheckNotWord;
    case 's':
        return RegexCheckSpace;
    case 'S':
        return RegexCheckNotSpace;
    case 'd':
        return RegexCheckDigit;
    case 'D':
        return RegexCheckNotDigit;
    case 'v':
        return RegexCheckVertSep;
    case 'V':
        return RegexCheckNotVertSep;
    case 'h':
        return RegexCheckHorzSep;
    case 'H':
        return RegexCheckNotHorzSep;
    default:
        // Here 0 cannot mean "none", since it is the number of the word checker.
        return -1;
    }
}

// The ranges that compile into checkers.
struct TCheckerRange {
    char16_t Low, High;
    int Checker;
};
// Both ends must match exactly: "a-z" becomes a checker, while "a-f" stays a range item.
constexpr TCheckerRange CheckerRanges[] = {
    {'a', 'z', RegexCheckLowerAZ}, {'A', 'Z', RegexCheckUpperAZ}, {'0', '9', RegexCheckDigit}};

// Class item kinds.
constexpr std::uint16_t ItemEnd = 1;
// Units after the kind: a checker has its number, a range its low and high end, a list a 32-bit
// count and then its characters. ParseClass writes this layout and NodeSize steps over it, so the
// two must change together.
constexpr std::uint16_t ItemChecker = 2;
constexpr std::uint16_t ItemRange = 3;
constexpr std::uint16_t ItemList = 4;

// Items are gathered here before anything is emitted, because a list is written with its count in
// front and the count is known only once the list has ended.
struct TClassItem {
    std::uint16_t Kind;
    char16_t Low, High; // a range; the checker number in Low
    std::u16string Chars;
};

bool IsClassOp(std::uint16_t op) {
    return op == TMyRegex::OP_ANYOF || op == TMyRegex::OP_ANYBUT || op == TMyRegex::OP_ANYOFCI ||
           op == TMyRegex::OP_ANYBUTCI;
}

// These nodes hold their operand node directly behind the head. The counted ones below have four
// units of minimum and maximum in between, so the two kinds need different operand offsets.
bool IsSimpleRepeatOp(std::uint16_t op) {
    return op == TMyRegex::OP_STAR || op == TMyRegex::OP_PLUS || op == TMyRegex::OP_STARNG ||
           op == TMyRegex::OP_PLUSNG || op == TMyRegex::OP_STAR_POSS ||
           op == TMyRegex::OP_PLUS_POSS;
}

bool IsCountedRepeatOp(std::uint16_t op) {
    return op == TMyRegex::OP_BRACES || op == TMyRegex::OP_BRACESNG ||
           op == TMyRegex::OP_BRACES_POSS;
}

bool IsLiteralOp(std::uint16_t op) {
    return op == TMyRegex::OP_EXACTLY || op == TMyRegex::OP_EXACTLYCI;
}

// Relies on the numbering of the opcodes: 12 to 17 and 39 to 42 are the class escapes without
// gaps. A new opcode placed between them would be taken for one.
bool IsClassEscapeOp(std::uint16_t op) {
    return (op >= TMyRegex::OP_ANYDIGIT && op <= TMyRegex::OP_NOTSPACE) ||
           (op >= TMyRegex::OP_ANYHORZSEP && op <= TMyRegex::OP_NOTVERTSEP);
}

} // namespace

// ---- Program units ----

void TMyRegex::WriteInt32(std::ptrdiff_t at, std::int32_t value) {
    // Overwrites units that are already there and does not grow the program. The low unit comes
    // first, as ReadInt32 expects: 70000 is stored as 0x1170, 0x0001.
    const auto v = std::uint32_t(value);
    FProgram[at] = char16_t(v);
    FProgram[at + 1] = char16_t(v >> 16);
}

void TMyRegex::WriteInt64(std::ptrdiff_t at, std::int64_t value) {
    // Going through an unsigned value keeps negative distances intact: -5 is stored as 0xFFFB,
    // 0xFFFF, 0xFFFF, 0xFFFF, and ReadInt64 puts it together again.
    auto v = std::uint64_t(value);
    for (int i = 0; i < 4; ++i, v >>= 16)
        FProgram[at + i] = char16_t(v);
}

// The number of units up to the next node in memory, which lets Finish step through the whole
// program without following the chains. The operand inside a simple or counted repeat counts as
// part of the repeat; the operand of a branch or a LOOPENTRY does not and is met as a node of its
// own. A literal "abc" takes 5 + 2 + 3 = 10 units.
std::size_t TMyRegex::NodeSize(std::ptrdiff_t at) const {
    const std::uint16_t op = FProgram[at];
    switch (op) {
    case OP_EXACTLY:
    case OP_EXACTLYCI:
        return std::size_t(HeadSize + 2 + ReadInt32(at + HeadSize));
    case OP_ANYOF:
    case OP_ANYBUT:
    case OP_ANYOFCI:
    case OP_ANYBUTCI: {
        std::ptrdiff_t p = at + HeadSize;
        // Items have different lengths and no total is stored, so the size is found by stepping to
        // the end marker.
        for (;;) {
            const std::uint16_t kind = FProgram[p++];
            if (kind == ItemEnd)
                break;
            if (kind == ItemChecker)
                p += 1;
            else if (kind == ItemRange)
                p += 2;
            else
                p += 2 + ReadInt32(p);
        }
        return std::size_t(p - at);
    }
    case OP_STAR:
    case OP_PLUS:
    case OP_STARNG:
    case OP_PLUSNG:
    case OP_STAR_POSS:
    case OP_PLUS_POSS:
        // The recursion goes one level deep: ParsePiece does not pass FlagSimple on from a repeat,
        // so a repeat cannot be the operand of another simple repeat.
        return std::size_t(HeadSize) + NodeSize(at + HeadSize);
    case OP_BRACES:
    case OP_BRACESNG:
    case OP_BRACES_POSS:
        return std::size_t(HeadSize + 4) + NodeSize(at + HeadSize + 4);
    case OP_LOOP:
    case OP_LOOPNG:
        // Two units each for minimum and maximum, then four for the distance back to the loop's
        // body.
        return std::size_t(HeadSize + 8);
    case OP_BSUBEXP:
    case OP_BSUBEXPCI:
        return std::size_t(HeadSize + 1);
    default:
        return std::size_t(HeadSize);
    }
}

// ---- Emitting; in the first pass these only count ----

std::ptrdiff_t TMyRegex::EmitNode(std::uint16_t op) {
    // The first pass has no program, so the returned offset is a dummy 0. Code that reads or
    // patches nodes must test FEmitting first. The dummy is not negative, which lets callers keep
    // -1 for "no node yet" in both passes.
    if (!FEmitting) {
        FCodeSize += HeadSize;
        return 0;
    }
    const auto at = std::ptrdiff_t(FProgram.size());
    FProgram.push_back(char16_t(op));
    // Four zero units read as a distance of 0, the end of a chain, until Tail links the node.
    FProgram.insert(FProgram.end(), 4, 0);
    return at;
}

void TMyRegex::EmitUnit(std::uint16_t unit) {
    if (!FEmitting)
        ++FCodeSize;
    else
        FProgram.push_back(char16_t(unit));
}

void TMyRegex::EmitInt32(std::int32_t value) {
    const auto v = std::uint32_t(value);
    EmitUnit(std::uint16_t(v));
    EmitUnit(std::uint16_t(v >> 16));
}

void TMyRegex::EmitInt64(std::int64_t value) {
    auto v = std::uint64_t(value);
    for (int i = 0; i < 4; ++i, v >>= 16)
        EmitUnit(std::uint16_t(v));
}

// Puts a node in front of the nodes from at on (the operand just parsed).
void TMyRegex::InsertNode(std::uint16_t op, std::ptrdiff_t at, std::size_t operandUnits) {
    // Everything from at on moves up by size units. Distances inside the moved part stay right
    // because they are relative and both ends move together, and nothing before at points into it
    // yet: the caller links the piece after ParsePiece has returned. The bracket offsets are
    // gathered in Finish, after the last insertion.
    const std::size_t size = HeadSize + operandUnits;
    if (!FEmitting) {
        FCodeSize += size;
        return;
    }
    FProgram.insert(FProgram.begin() + at, size, 0);
    FProgram[at] = char16_t(op);
}

// Links the last node of the chain that starts at p to val.
void TMyRegex::Tail(std::ptrdiff_t p, std::ptrdiff_t val) {
    // In the first pass the program is empty, so there is no chain to follow.
    if (!FEmitting)
        return;
    std::ptrdiff_t scan = p;
    for (std::ptrdiff_t next; (next = NextNode(scan)) >= 0;)
        scan = next;
    // The distance is signed, counted from the last node itself. A target before that node gives a
    // negative value, which is how the BACK nodes jump to the start of their loop.
    WriteInt64(scan + 1, val - scan);
}

// Tail on the operand of a branch; nothing for other nodes.
void TMyRegex::OpTail(std::ptrdiff_t p, std::ptrdiff_t val) {
    // ParseReg calls this for each node on its chain, including the OPEN and CLOSE nodes, which
    // have no operand chain to link.
    if (!FEmitting || FProgram[p] != OP_BRANCH)
        return;
    Tail(p + HeadSize, val);
}

// ---- Compiling ----

void TMyRegex::Compile() {
    if (FExpression.empty())
        Fail(1003);
    // The old program goes first, so its tables cannot mix with the new ones.
    DiscardProgram();
    FExprStart = FExpression.data();
    FExprEnd = FExprStart + FExpression.size();
    FCompiling = true;
    try {
        CompilePass(false);
        // The second pass clears FGroupNames again. This copy lets a back-reference find a named
        // group that opens further to the right.
        FAllGroupNames = FGroupNames;
        FProgram.reserve(FCodeSize);
        CompilePass(true);
        // Needs the finished program with all distances in place. It stays inside the try block
        // because FillFirstCharSet can raise error 123.
        Finish();
    } catch (...) {
        // An error in either pass or in Finish ends here, so that no half-built program is left
        // for a later search.
        FCompiling = false;
        DiscardProgram();
        throw;
    }
    FCompilerPos = FParse - FExprStart;
    FCompiling = false;
}

// Resets what a pass builds up, so that both passes give out the same bracket and group numbers.
// FNegLookbehind is left alone on purpose: the first pass compiles that object and the second
// relies on it.
void TMyRegex::CompilePass(bool emitting) {
    FEmitting = emitting;
    FCodeSize = 0;
    FProgram.clear();
    FParse = FExprStart;
    FWork = FModifiers;
    FBracketCount = 0;
    // Inside a lookbehind object the count starts at the depth of the enclosing expression, so the
    // nesting limit holds across the objects together.
    FNestingDepth = FNestingBase;
    FUserGroupCount = 0;
    FGroupMap.fill(-1);
    FGroupMap[0] = 0;
    for (auto& name : FGroupNames)
        name.clear();
    FBracketAtomic.fill(false);
    FBracketLast.fill(0);
    FBracketOpen.fill(-1);
    FBracketClose.fill(-1);
    FLookahead = FNegLookahead = FLookbehind = false;
    FLookaheadBracket = -1;
    FNegLookbehindNode = -1;
    // Unit 0 is taken by the magic value, so the first node stands at offset 1. FixedLength and
    // Finish start from that number.
    EmitUnit(Magic);
    FTopFlags = 0;
    ParseReg(TGroupKind::Top, FTopFlags);
}

// x mode: blanks, tabs, line breaks and "#" comments between items.
void TMyRegex::SkipIgnored() {
    // Looks at the working set, so an inline "(?x)" takes effect from the next item on and ends
    // with its bracket.
    if (!FWork.X)
        return;
    while (!AtEnd()) {
        const char16_t c = *FParse;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++FParse;
        } else if (c == '#') {
            while (!AtEnd() && *FParse != '\r' && *FParse != '\n')
                ++FParse;
            while (!AtEnd() && (*FParse == '\r' || *FParse == '\n'))
                ++FParse;
        } else {
            break;
        }
    }
}

// An alternation, at the top level or inside a bracket group whose opener was consumed.
std::ptrdiff_t TMyRegex::ParseReg(TGroupKind kind, unsigned& flags, std::u16string_view name) {
    // The result has width only if all alternatives have it, so the flag starts set and the first
    // alternative that may be empty clears it: "a|b*" has none. FlagSpStart works the other way
    // round, one alternative being enough to set it.
    flags = FlagHasWidth;
    const bool paren = kind != TGroupKind::Top;
    // Inline modifiers inside a bracket act up to its ")", where this copy is put back.
    const TModifiers saved = FWork;
    std::ptrdiff_t ret = -1;
    int n = 0;
    if (paren) {
        // Each kind of bracket uses up an internal number, not just the capturing ones, and the
        // numbers end at 89.
        if (FBracketCount >= GroupCount - 1 || FNestingDepth >= MaxNestingDepth)
            Fail(102);
        ++FNestingDepth;
        n = ++FBracketCount;
        if (kind == TGroupKind::Capturing) {
            const int g = ++FUserGroupCount;
            // Maps the number a user sees to the internal one: in "(?:a)(b)" the user's group 1 is
            // bracket 2.
            FGroupMap[g] = n;
            FGroupNames[g].assign(name);
        }
        // A lookbehind is marked like an atomic group.
        if (kind == TGroupKind::Atomic || kind == TGroupKind::Lookbehind)
            FBracketAtomic[n] = true;
        if (kind == TGroupKind::Lookahead)
            FLookaheadBracket = n;
        ret = EmitNode(std::uint16_t(OP_OPEN + n));
    }
    unsigned branchFlags = 0;
    std::ptrdiff_t br = ParseBranch(branchFlags);
    if (paren)
        Tail(ret, br);
    else
        ret = br;
    if (!(branchFlags & FlagHasWidth))
        flags &= ~FlagHasWidth;
    flags |= branchFlags & FlagSpStart;
    while (!AtEnd() && *FParse == '|') {
        ++FParse;
        br = ParseBranch(branchFlags);
        Tail(ret, br);
        if (!(branchFlags & FlagHasWidth))
            flags &= ~FlagHasWidth;
        flags |= branchFlags & FlagSpStart;
    }
    // All alternatives lead to this node. For "a|bc" the layout is BRANCH at 1, "a" at 6, BRANCH
    // at 14, "bc" at 19 and END at 28.
    const std::ptrdiff_t ender =
        EmitNode(paren ? std::uint16_t(OP_CLOSE + n) : std::uint16_t(OP_END));
    // The chain of branches ends at the closing node; then the last piece of each alternative is
    // linked there too. In the example the BRANCH at 14, the "a" at 6 and the "bc" at 19 all lead
    // to 28.
    Tail(ret, ender);
    if (FEmitting)
        for (std::ptrdiff_t p = ret; p >= 0; p = NextNode(p))
            OpTail(p, ender);
    if (paren) {
        --FNestingDepth;
        // Brackets are numbered as they open, so those nested in n are n + 1 up to this value. In
        // "(a(b)c)(d)" it is 2 for bracket 1, 2 for bracket 2 and 3 for bracket 3.
        FBracketLast[n] = FBracketCount;
        FWork = saved;
        if (AtEnd() || *FParse != ')')
            Fail(103);
        ++FParse;
    } else if (!AtEnd()) {
        // ParseBranch stops at the end, at "|" or at ")", and the loop above has used up each "|",
        // so a leftover character here is a ")" without an opener.
        Fail(*FParse == ')' ? 104 : 105);
    }
    return ret;
}

// One alternative: a BRANCH node followed by its pieces.
std::ptrdiff_t TMyRegex::ParseBranch(unsigned& flags) {
    flags = 0;
    const std::ptrdiff_t ret = EmitNode(OP_BRANCH);
    std::ptrdiff_t chain = -1;
    for (;;) {
        SkipIgnored();
        if (AtEnd() || *FParse == '|' || *FParse == ')')
            break;
        unsigned pieceFlags = 0;
        const std::ptrdiff_t latest = ParsePiece(pieceFlags);
        // One piece with width gives the whole alternative width, but whether it starts with a
        // repeat depends on its first piece.
        flags |= pieceFlags & FlagHasWidth;
        if (chain < 0)
            flags |= pieceFlags & FlagSpStart;
        else
            Tail(chain, latest);
        chain = latest;
    }
    // An empty alternative still gets a node, because readers of a branch expect its operand
    // directly behind the head.
    if (chain < 0)
        EmitNode(OP_NOTHING);
    return ret;
}

// "{n}", "{n,}" or "{n,m}" at the parse position.
void TMyRegex::ParseBraces(std::int32_t& minCount, std::int32_t& maxCount) {
    ++FParse;
    auto number = [this](std::int32_t& value) {
        const char16_t* start = FParse;
        while (!AtEnd() && IsDigitChar(*FParse))
            ++FParse;
        if (FParse == start)
            return false;
        // At most eight digits, so the largest value is 99999999 and the sum below cannot overflow
        // 32 bits.
        if (FParse - start > 8)
            Fail(122);
        value = 0;
        for (const char16_t* p = start; p < FParse; ++p)
            value = value * 10 + (*p - '0');
        return true;
    };
    // The minimum is required: "{,5}" is an error, while "{2,}" is allowed and takes MaxRepeat as
    // its maximum.
    if (!number(minCount))
        Fail(121);
    if (AtEnd())
        Fail(121);
    if (*FParse == '}') {
        maxCount = minCount;
    } else if (*FParse == ',') {
        ++FParse;
        if (!number(maxCount))
            maxCount = MaxRepeat;
        if (AtEnd() || *FParse != '}')
            Fail(121);
    } else {
        Fail(121);
    }
    ++FParse;
    if (maxCount < minCount)
        Fail(124);
}

// An atom and the quantifier after it.
std::ptrdiff_t TMyRegex::ParsePiece(unsigned& flags) {
    unsigned atomFlags = 0;
    const std::ptrdiff_t ret = ParseAtom(atomFlags);
    SkipIgnored();
    if (AtEnd() || !IsQuantifier(*FParse)) {
        flags = atomFlags;
        return ret;
    }
    const char16_t op = *FParse;
    // Repeating an atom that can match nothing could go round without moving on, so "(a*)*" is
    // refused. "?" tries the atom at most once and needs no such rule.
    if (!(atomFlags & FlagHasWidth) && op != '?')
        Fail(106);
    std::int32_t minCount = 0, maxCount = MaxRepeat;
    switch (op) {
    case '*':
        ++FParse;
        break;
    case '+':
        minCount = 1;
        ++FParse;
        break;
    case '?':
        maxCount = 1;
        ++FParse;
        break;
    default:
        ParseBraces(minCount, maxCount);
        break;
    }
    bool lazy = false, possessive = false;
    if (!AtEnd() && *FParse == '?') {
        lazy = true;
        ++FParse;
    } else if (!AtEnd() && *FParse == '+') {
        possessive = true;
        ++FParse;
    }
    // With modifier g off, plain quantifiers become lazy. A possessive "+" suffix keeps its
    // meaning.
    if (!FWork.G && !possessive)
        lazy = true;
    // Only a minimum above 0 keeps the atom's width: "a+" has width, "a{0,3}" merely starts with a
    // repeat. FlagSimple is dropped in both cases.
    flags = minCount > 0 ? (atomFlags & FlagHasWidth) : FlagSpStart;

    if (op == '?' && !lazy && !possessive) {
        // The atom or nothing.
        InsertNode(OP_BRANCH, ret, 0);
        Tail(ret, EmitNode(OP_BRANCH));
        // This node is the operand of the second, empty branch and also the place where both ways
        // meet. The branch chain and the atom end here, so one later Tail on ret links the whole
        // piece to what follows.
        const std::ptrdiff_t nothing = EmitNode(OP_NOTHING);
        Tail(ret, nothing);
        OpTail(ret, nothing);
    } else if (atomFlags & FlagSimple) {
        std::uint16_t code;
        bool counted = false;
        if (op == '*')
            code = possessive ? OP_STAR_POSS : lazy ? OP_STARNG : OP_STAR;
        else if (op == '+')
            code = possessive ? OP_PLUS_POSS : lazy ? OP_PLUSNG : OP_PLUS;
        else {
            // A lazy or possessive "?" on a single character also arrives here and becomes a
            // counted repeat with the bounds 0 and 1.
            code = possessive ? OP_BRACES_POSS : lazy ? OP_BRACESNG : OP_BRACES;
            counted = true;
        }
        InsertNode(code, ret, counted ? 4 : 0);
        if (counted && FEmitting) {
            // The insertion put the head at ret, so the minimum lies at ret + 5, the maximum at
            // ret + 7 and the operand node at ret + 9.
            WriteInt32(ret + HeadSize, minCount);
            WriteInt32(ret + HeadSize + 2, maxCount);
        }
    } else if (op == '*' && !lazy) {
        // A branch of the atom and a jump back to the branch, then a branch of nothing.
        InsertNode(OP_BRANCH, ret, 0);
        // The order matters. First the atom's chain is led to the BACK node; the next OpTail then
        // runs through the atom to BACK and links it to the branch with a negative distance. The
        // Tail calls after that follow the branch's own link and leave the body alone.
        OpTail(ret, EmitNode(OP_BACK));
        OpTail(ret, ret);
        Tail(ret, EmitNode(OP_BRANCH));
        Tail(ret, EmitNode(OP_NOTHING));
    } else if (op == '+' && !lazy) {
        // The atom, then a branch of a jump back to the atom and a branch of nothing.
        const std::ptrdiff_t next = EmitNode(OP_BRANCH);
        Tail(ret, next);
        // BACK directly follows the BRANCH emitted above and is thereby its operand. Finish counts
        // on that when it steps back from BACK to the branch.
        Tail(EmitNode(OP_BACK), ret);
        Tail(next, EmitNode(OP_BRANCH));
        // From the atom the chain runs over both branches to this node, which is also the operand
        // of the second branch.
        Tail(ret, EmitNode(OP_NOTHING));
    } else {
        // A possessive "?" or "{n,m}" has no node for an atom that is more than one character, so
        // "(ab)?+" is an error.
        if (possessive)
            Fail(131);
        // LOOPENTRY, the atom, and the loop end; the entry and the atom both lead to the end.
        InsertNode(OP_LOOPENTRY, ret, 0);
        // The form for counted repeats, and for the lazy ones, of atoms that are not simple.
        const std::ptrdiff_t loop = EmitNode(lazy ? OP_LOOPNG : OP_LOOP);
        EmitInt32(minCount);
        EmitInt32(maxCount);
        // Stored as a positive number to be subtracted from the offset of the loop node. The body
        // stands at ret + 5, since LOOPENTRY has been put in front of it.
        EmitInt64(FEmitting ? loop - (ret + HeadSize) : 0);
        Tail(ret, loop);
        Tail(ret + HeadSize, loop);
    }
    SkipIgnored();
    // Catches a doubled quantifier such as "a**". The suffixes "?" and "+" have been consumed
    // above.
    if (!AtEnd() && IsQuantifier(*FParse))
        Fail(107);
    return ret;
}

std::ptrdiff_t TMyRegex::ParseAtom(unsigned& flags) {
    flags = 0;
    std::ptrdiff_t ret = -1;
    if (AtEnd())
        Fail(119);
    const char16_t c = *FParse++;
    switch (c) {
    case '^':
        ret = EmitNode(FWork.M ? OP_BOLML : OP_BOL);
        break;
    case '$':
        ret = EmitNode(FWork.M ? OP_EOLML : OP_EOL);
        break;
    case '.':
        if (FWork.S) {
            ret = EmitNode(OP_ANY);
            flags = FlagHasWidth | FlagSimple;
        } else {
            // Without FlagSimple a quantifier on this node takes the general loop forms instead of
            // a one-character repeat.
            ret = EmitNode(OP_ANYML);
            flags = FlagHasWidth;
        }
        break;
    case '[':
        ret = ParseClass(flags);
        break;
    case '(':
        ret = ParseParen(flags);
        break;
    case '|':
    case ')':
        // Fail does not return, so these cases do not run into the next one.
        Fail(114);
    case '?':
    case '+':
    case '*':
        // A quantifier with nothing in front of it. "{" is not listed: at the start of a piece it
        // falls to the default case and is plain text.
        Fail(115);
    case '\\':
        ret = ParseEscape(flags);
        break;
    default:
        // Steps back so that the run takes the first character itself, without asking whether it
        // is special.
        --FParse;
        ret = ParseLiteralRun(flags);
        break;
    }
    return ret;
}

// "\x" followed by two hexadecimal digits or by hexadecimal digits in braces; after the "x".
char16_t TMyRegex::ParseHexEscape() {
    if (AtEnd())
        Fail(111);
    if (*FParse == '{') {
        ++FParse;
        std::uint32_t value = 0;
        for (;;) {
            if (AtEnd())
                Fail(111);
            const char16_t c = *FParse++;
            if (c == '}')
                break;
            const int d = HexValue(c);
            if (d < 0)
                Fail(108);
            // Tested before the multiplication: a value up to 0xFFF times 16 plus 15 still fits in
            // 16 bits. "\x{10000}" fails at its fifth digit, when value is 0x1000; leading zeros
            // do no harm.
            if (value > 0xFFF)
                Fail(112);
            value = value * 16 + std::uint32_t(d);
        }
        return char16_t(value);
    }
    // The character is consumed before it is judged, so a failure reports a position behind it.
    const int d1 = HexValue(*FParse++);
    if (d1 < 0)
        Fail(108);
    if (AtEnd())
        Fail(111);
    const int d2 = HexValue(*FParse++);
    if (d2 < 0)
        Fail(108);
    // "\x41" gives 4 * 16 + 1 = 65.
    return char16_t(d1 * 16 + d2);
}

// "\c" and a letter; after the "c".
char16_t TMyRegex::ParseControlEscape() {
    if (AtEnd())
        Fail(117);
    const char16_t c = *FParse++;
    // Both cases of a letter give the same control character: "A" is 1 and "Z" is 26.
    if (c >= 'A' && c <= 'Z')
        return char16_t(c - 'A' + 1);
    if (c >= 'a' && c <= 'z')
        return char16_t(c - 'a' + 1);
    Fail(117);
}

// An escape outside a class; after the backslash.
std::ptrdiff_t TMyRegex::ParseEscape(unsigned& flags) {
    if (AtEnd())
        Fail(116);
    const char16_t c = *FParse++;
    switch (c) {
    case 'b':
        // These anchors match no character, so flags keeps the 0 that ParseAtom put there, and a
        // repeat other than "?" is refused.
        return EmitNode(OP_BOUND);
    case 'B':
        return EmitNode(OP_NOTBOUND);
    case 'A':
        return EmitNode(OP_BOL);
    case 'z':
        return EmitNode(OP_EOL);
    case 'Z':
        return EmitNode(OP_EOL2);
    default:
        break;
    }
    if (const std::uint16_t op = ClassEscapeOp(c)) {
        flags = FlagHasWidth | FlagSimple;
        return EmitNode(op);
    }
    // One digit makes the reference, so "\12" is group 1 followed by the character "2".
    if (c >= '1' && c <= '9') {
        flags = FlagHasWidth | FlagSimple;
        const std::ptrdiff_t ret = EmitNode(FWork.I ? OP_BSUBEXPCI : OP_BSUBEXP);
        EmitUnit(std::uint16_t(c - '0'));
        return ret;
    }
    char16_t ch = c;
    switch (c) {
    case 'a':
        ch = 7;
        break;
    case 'e':
        ch = 27;
        break;
    case 'f':
        ch = 12;
        break;
    case 'n':
        ch = 10;
        break;
    case 'r':
        ch = 13;
        break;
    case 't':
        ch = 9;
        break;
    case 'c':
        ch = ParseControlEscape();
        break;
    case 'x':
        ch = ParseHexEscape();
        break;
    default:
        // An unknown letter or digit is an error, while punctuation after a backslash stands for
        // itself. The character is stored first because Fail throws.
        if (IsAsciiAlnum(c)) {
            FErrorChar = c;
            Fail(101);
        }
        break;
    }
    flags = FlagHasWidth | FlagSimple;
    const std::ptrdiff_t ret = EmitNode(FWork.I ? OP_EXACTLYCI : OP_EXACTLY);
    // The escaped character gets a node of its own with length 1, so a quantifier after it applies
    // to it alone.
    EmitInt32(1);
    EmitUnit(ch);
    return ret;
}

// A run of ordinary characters; when a quantifier follows a run of more than one character,
// the last character is left for a node of its own.
std::ptrdiff_t TMyRegex::ParseLiteralRun(unsigned& flags) {
    std::u16string chars;
    // Where each kept character came from. In x mode blanks may lie between two of them, so the
    // last one is not simply at FParse - 1.
    std::vector<const char16_t*> sources;
    chars.push_back(*FParse);
    sources.push_back(FParse);
    ++FParse;
    while (!AtEnd()) {
        const char16_t c = *FParse;
        if (FWork.X) {
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++FParse;
                continue;
            }
            if (c == '#')
                break;
        }
        if (IsSpecial(c))
            break;
        chars.push_back(c);
        sources.push_back(FParse);
        ++FParse;
    }
    if (chars.size() > 1) {
        // Looks past ignored text for a quantifier and then returns, so that the look itself
        // consumes nothing.
        const char16_t* save = FParse;
        SkipIgnored();
        const bool quantified = !AtEnd() && IsQuantifier(*FParse);
        FParse = save;
        if (quantified) {
            // "abc*" leaves here as "ab"; parsing goes on at the "c", which then forms a piece
            // with the "*".
            FParse = sources.back();
            chars.pop_back();
        }
    }
    flags = FlagHasWidth | (chars.size() == 1 ? FlagSimple : 0);
    const std::ptrdiff_t ret = EmitNode(FWork.I ? OP_EXACTLYCI : OP_EXACTLY);
    EmitInt32(std::int32_t(chars.size()));
    for (char16_t ch : chars)
        EmitUnit(ch);
    return ret;
}

// A class; after the "[".
std::ptrdiff_t TMyRegex::ParseClass(unsigned& flags) {
    bool negated = false;
    if (!AtEnd() && *FParse == '^') {
        negated = true;
        ++FParse;
    }
    std::vector<TClassItem> items;
    auto addChar = [&items](char16_t ch) {
        // Single characters in a row share one list item; a range or checker between them starts a
        // new one.
        if (items.empty() || items.back().Kind != ItemList)
            items.push_back({ItemList, 0, 0, {}});
        items.back().Chars.push_back(ch);
    };
    auto addChecker = [&items](int checker) {
        items.push_back({ItemChecker, char16_t(checker), 0, {}});
    };
    // One escaped character after the backslash; checker is set for a class escape.
    auto escaped = [this](int& checker) -> char16_t {
        checker = -1;
        if (AtEnd())
            Fail(110);
        const char16_t e = *FParse++;
        checker = ClassEscapeChecker(e);
        if (checker >= 0)
            return 0;
        switch (e) {
        case 'a':
            return 7;
        case 'e':
            return 27;
        case 'f':
            return 12;
        case 'n':
            return 10;
        case 'r':
            return 13;
        case 't':
            return 9;
        case 'c':
            return ParseControlEscape();
        case 'x':
            return ParseHexEscape();
        default:
            if (IsAsciiAlnum(e)) {
                FErrorChar = e;
                Fail(101);
            }
            return e;
        }
    };
    bool first = true;
    for (;;) {
        if (AtEnd())
            Fail(113);
        const char16_t c = *FParse;
        // A "]" directly after "[" or "[^" is an ordinary member, so "[]a]" holds "]" and "a".
        if (c == ']' && !first) {
            ++FParse;
            break;
        }
        first = false;
        char16_t low;
        if (c == '\\') {
            ++FParse;
            int checker;
            low = escaped(checker);
            if (checker >= 0) {
                addChecker(checker);
                // A class escape cannot be the low end of a range; the hyphen in "[\d-z]" is read
                // next as a character.
                continue;
            }
        } else {
            low = c;
            ++FParse;
        }
        // A hyphen just before the closing "]" is a plain member, as in "[a-]".
        if (FExprEnd - FParse >= 2 && FParse[0] == '-' && FParse[1] != ']') {
            ++FParse;
            char16_t high;
            if (*FParse == '\\') {
                ++FParse;
                int checker;
                high = escaped(checker);
                if (checker >= 0)
                    Fail(118);
            } else {
                high = *FParse++;
            }
            if (high < low) {
                // In code order the Cyrillic capitals come before the small letters, so a range
                // from the first small letter to the last capital runs backwards. With modifier r
                // on it stands for both alphabets, 0x430 to 0x44F and 0x410 to 0x42F.
                if (FWork.R && low == 0x430 && high == 0x42F) {
                    items.push_back({ItemRange, 0x430, 0x44F, {}});
                    items.push_back({ItemRange, 0x410, 0x42F, {}});
                    continue;
                }
                Fail(109);
            }
            const auto range = std::find_if(
                std::begin(CheckerRanges), std::end(CheckerRanges),
                [&](const TCheckerRange& r) { return r.Low == low && r.High == high; });
            if (range != std::end(CheckerRanges))
                addChecker(range->Checker);
            else
                items.push_back({ItemRange, low, high, {}});
        } else {
            addChar(low);
        }
    }
    // The items are the same for a negated class; the opcode alone carries the negation.
    std::uint16_t op = negated ? OP_ANYBUT : OP_ANYOF;
    if (FWork.I)
        op = negated ? OP_ANYBUTCI : OP_ANYOFCI;
    flags = FlagHasWidth | FlagSimple;
    const std::ptrdiff_t ret = EmitNode(op);
    for (const TClassItem& item : items) {
        EmitUnit(item.Kind);
        if (item.Kind == ItemChecker) {
            EmitUnit(item.Low);
        } else if (item.Kind == ItemRange) {
            EmitUnit(item.Low);
            EmitUnit(item.High);
        } else {
            EmitInt32(std::int32_t(item.Chars.size()));
            for (char16_t ch : item.Chars)
                EmitUnit(ch);
        }
    }
    // The size of a class is not stored, so NodeSize depends on this marker.
    EmitUnit(ItemEnd);
    return ret;
}

// A group name up to its terminator, which is consumed.
std::u16string TMyRegex::ParseGroupName(char16_t terminator) {
    const char16_t* start = FParse;
    if (AtEnd())
        Fail(140);
    // Refuses an empty name as well as one that starts with a digit.
    if (IsDigitChar(*FParse) || *FParse == terminator) {
        ++FParse;
        Fail(141);
    }
    for (;;) {
        if (AtEnd())
            Fail(140);
        const char16_t c = *FParse;
        if (c == terminator)
            break;
        ++FParse;
        if (!IsNameChar(c))
            Fail(141);
    }
    std::u16string name(start, FParse);
    ++FParse;
    return name;
}

// The constructs that begin with "("; after the "(".
std::ptrdiff_t TMyRegex::ParseParen(unsigned& flags) {
    flags = 0;
    if (AtEnd() || *FParse != '?')
        return ParseReg(TGroupKind::Capturing, flags);
    // The address of the "(", kept to test further down whether a lookbehind opens the expression.
    const char16_t* opener = FParse - 1;
    ++FParse;
    if (AtEnd())
        Fail(120);
    const char16_t c = *FParse;
    auto namedGroup = [&](char16_t terminator) {
        std::u16string name = ParseGroupName(terminator);
        // Names are cleared at the start of each pass, so the second pass does not stumble over
        // those of the first.
        if (GroupIndexOfName(name) >= 0)
            Fail(143);
        return ParseReg(TGroupKind::Capturing, flags, name);
    };
    auto namedBackref = [&]() {
        const std::u16string name = ParseGroupName(')');
        int group = 0;
        // In the first pass a later group may not be known yet, so 0 is a placeholder. It takes
        // one unit like the real number, and the size stays right.
        if (FEmitting) {
            group = -1;
            for (int g = 1; g < GroupCount; ++g)
                if (!FAllGroupNames[g].empty() && FAllGroupNames[g] == name)
                    group = g;
            if (group < 0)
                Fail(142);
        }
        flags = FlagHasWidth | FlagSimple;
        const std::ptrdiff_t ret = EmitNode(FWork.I ? OP_BSUBEXPCI : OP_BSUBEXP);
        EmitUnit(std::uint16_t(group));
        return ret;
    };
    auto namedCall = [&]() {
        const std::u16string name = ParseGroupName(')');
        const std::int32_t group = GroupIndexOfName(name);
        if (group < 0)
            Fail(142);
        return EmitNode(std::uint16_t(OP_SUBCALL + group));
    };
    switch (c) {
    case ':':
        ++FParse;
        return ParseReg(TGroupKind::NonCapturing, flags);
    case '>':
        ++FParse;
        return ParseReg(TGroupKind::Atomic, flags);
    case '\'':
        ++FParse;
        return namedGroup('\'');
    case '&':
        ++FParse;
        return namedCall();
    case 'P':
        if (FExprEnd - FParse >= 2) {
            const char16_t k = FParse[1];
            if (k == '<') {
                FParse += 2;
                return namedGroup('>');
            }
            if (k == '=') {
                FParse += 2;
                return namedBackref();
            }
            if (k == '>') {
                FParse += 2;
                return namedCall();
            }
        }
        // Any other "(?P" goes on to the inline modifiers, which refuse the "P" with error 127.
        break;
    case 'R':
    case '0':
        ++FParse;
        if (AtEnd() || *FParse != ')') {
            if (!AtEnd())
                ++FParse;
            Fail(132);
        }
        ++FParse;
        return EmitNode(OP_RECURSION);
    case '#':
        // The comment ends at the first ")"; neither nesting nor a backslash changes that.
        // ParseNegativeLookbehind skips comments by the same rule.
        while (!AtEnd() && *FParse != ')')
            ++FParse;
        if (AtEnd())
            Fail(125);
        ++FParse;
        return EmitNode(OP_COMMENT);
    case '=':
    case '!': {
        ++FParse;
        // At least one character and the ")" must follow, so "(?=)" is an error.
        if (FExprEnd - FParse < 2)
            Fail(150);
        FLookahead = true;
        FNegLookahead = c == '!';
        const std::ptrdiff_t ret = ParseReg(TGroupKind::Lookahead, flags);
        // A lookahead has to be the last thing in the expression. Within another bracket that
        // bracket's ")" would still be left, so it is refused there too.
        if (!AtEnd())
            Fail(154);
        return ret;
    }
    case '<': {
        ++FParse;
        if (AtEnd() || (*FParse != '=' && *FParse != '!')) {
            if (!AtEnd())
                ++FParse;
            Fail(152);
        }
        const bool negative = *FParse == '!';
        ++FParse;
        // A lookbehind is accepted only as the very first thing in the expression.
        if (opener != FExprStart)
            Fail(154);
        if (FExprEnd - FParse < 2)
            Fail(152);
        if (negative)
            return ParseNegativeLookbehind();
        FLookbehind = true;
        return ParseReg(TGroupKind::Lookbehind, flags);
    }
    default:
        if (IsDigitChar(c)) {
            const char16_t* start = FParse;
            int number = 0;
            while (!AtEnd() && IsDigitChar(*FParse)) {
                // The cap at 1000 keeps a long row of digits from overflowing; such a number is
                // refused just below.
                number = std::min(number * 10 + (*FParse - '0'), 1000);
                ++FParse;
            }
            if (FParse - start > 2 || number >= GroupCount)
                Fail(133);
            if (AtEnd() || *FParse != ')') {
                if (!AtEnd())
                    ++FParse;
                Fail(132);
            }
            ++FParse;
            return EmitNode(std::uint16_t(OP_SUBCALL + number));
        }
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-')) {
            ++FParse;
            Fail(120);
        }
        break;
    }
    // Inline modifiers.
    TModifiers m = FWork;
    // A "-" holds for all letters up to the ")": "(?i-sm)" turns i on and both s and m off.
    bool on = true;
    for (;;) {
        if (AtEnd())
            Fail(127);
        const char16_t k = *FParse++;
        if (k == ')')
            break;
        switch (k) {
        case '-':
            on = false;
            break;
        case 'i':
        case 'I':
            m.I = on;
            break;
        case 'r':
        case 'R':
            m.R = on;
            break;
        case 's':
        case 'S':
            m.S = on;
            break;
        case 'g':
        case 'G':
            m.G = on;
            break;
        case 'm':
        case 'M':
            m.M = on;
            break;
        case 'x':
        case 'X':
            m.X = on;
            break;
        default:
            Fail(127);
        }
    }
    // Takes effect once the whole list has proved valid. The COMMENT node has no width, and it
    // gives the caller a node to link.
    FWork = m;
    return EmitNode(OP_COMMENT);
}

// "(?<!" text ")": the text goes into a second object with the default modifiers, which the
// matcher runs before each attempt; here it leaves a COMMENT node.
std::ptrdiff_t TMyRegex::ParseNegativeLookbehind() {
    // Finds the matching ")" without parsing, then hands the text between to the inner object. The
    // scan must skip the same things as the parser does, or it would stop at a bracket that is
    // mere text.
    const char16_t* textStart = FParse;
    const char16_t* q = FParse;
    int depth = 1;
    while (q < FExprEnd) {
        const char16_t c = *q;
        if (c == '\\') {
            q = std::min(q + 2, FExprEnd);
            continue;
        }
        if (c == '[') {
            // As in ParseClass, a "]" right after "[" or "[^" does not close the class, and
            // brackets inside a class do not count.
            ++q;
            if (q < FExprEnd && *q == '^')
                ++q;
            if (q < FExprEnd && *q == ']')
                ++q;
            while (q < FExprEnd && *q != ']')
                q = std::min(q + (*q == '\\' ? 2 : 1), FExprEnd);
            q = std::min(q + 1, FExprEnd);
            continue;
        }
        if (c == '(' && FExprEnd - q >= 3 && q[1] == '?' && q[2] == '#') {
            while (q < FExprEnd && *q != ')')
                ++q;
            q = std::min(q + 1, FExprEnd);
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            break;
        ++q;
    }
    if (q >= FExprEnd) {
        FParse = FExprEnd;
        Fail(103);
    }
    FParse = q + 1;
    // The object is built in the first pass and kept; the second pass repeats the scan just to
    // move FParse and emit the node.
    if (!FEmitting) {
        if (q == textStart)
            Fail(152);
        if (FNestingDepth >= MaxNestingDepth) {
            FParse = textStart;
            Fail(102);
        }
        auto inner = std::make_unique<TMyRegex>();
        // One level deeper than here, so that the limit of 100 covers lookbehinds within
        // lookbehinds.
        inner->FNestingBase = FNestingDepth + 1;
        inner->SetExpression(std::u16string_view(textStart, std::size_t(q - textStart)));
        try {
            inner->Compile();
        } catch (const EMyRegex& e) {
            // Turns the position within the inner text into one of this expression, and takes over
            // the details of the error, since this object raises it again under its own name.
            FParse = textStart + e.ErrorPosition();
            FErrorChar = inner->FErrorChar;
            FErrorOpcode = inner->FErrorOpcode;
            Fail(e.ErrorCode());
        }
        const std::int32_t length = inner->FixedLength();
        // "(?<!ab)" has length 2 and is accepted; "(?<!a*)" has no single length and is refused.
        if (length < 0)
            Fail(153);
        FNegLookbehind = std::move(inner);
        FNegLookbehindLength = length;
    }
    const std::ptrdiff_t ret = EmitNode(OP_COMMENT);
    if (FEmitting)
        FNegLookbehindNode = ret;
    return ret;
}

// The number of characters that the program always matches, -1 when that is not fixed.
std::int32_t TMyRegex::FixedLength() const {
    constexpr std::ptrdiff_t first = 1;
    // With one alternative the first BRANCH leads straight to END. Several alternatives are
    // refused even if they are equally long.
    if (NextNode(first) < 0 || FProgram[NextNode(first)] != OP_END)
        return -1;
    std::int64_t length = 0;
    for (std::ptrdiff_t scan = first + HeadSize; scan >= 0 && FProgram[scan] != OP_END;
         scan = NextNode(scan)) {
        const std::uint16_t op = FProgram[scan];
        // Adds up the nodes of the single alternative: "ab\d{3}" gives 2 + 3 = 5. Node kinds not
        // listed here, brackets among them, make the length count as not fixed.
        if (op == OP_ANY || op == OP_ANYML || IsClassOp(op) || IsClassEscapeOp(op))
            length += 1;
        else if (IsLiteralOp(op))
            length += ReadInt32(scan + HeadSize);
        else if (op == OP_COMMENT || op == OP_BOUND || op == OP_NOTBOUND)
            continue;
        else if ((op == OP_BRACES || op == OP_BRACESNG || op == OP_BRACES_POSS) &&
                 ReadInt32(scan + HeadSize) == ReadInt32(scan + HeadSize + 2)) {
            const std::uint16_t operand = FProgram[scan + HeadSize + 4];
            // A back-reference is as long as the text of its group, so a fixed count does not fix
            // the length.
            if (operand == OP_BSUBEXP || operand == OP_BSUBEXPCI)
                return -1;
            length += ReadInt32(scan + HeadSize);
        } else
            return -1;
        // Tested after each node; the sum is kept in 64 bits, so one further node cannot overflow
        // it before the test.
        if (length > std::numeric_limits<std::int32_t>::max())
            return -1;
    }
    return std::int32_t(length);
}

// ---- Search aids ----

void TMyRegex::Finish() {
    // Node tables: where each bracket opens and closes, and the members below 256 of each class
    // node (also of one that stands as the operand of a repeat).
    FClassMapIndex.assign(FProgram.size(), 0);
    // Map 0 is an empty filler, so an index of 0 means that no class stands at that offset.
    FClassMaps.assign(1, TCharMap{});
    for (std::ptrdiff_t at = 1; at < std::ptrdiff_t(FProgram.size());
         at += std::ptrdiff_t(NodeSize(at))) {
        const std::uint16_t op = FProgram[at];
        // OPEN covers 51 to 139, CLOSE 141 to 229 and the calls 231 to 319. A larger GroupCount
        // would make the ranges overlap unless the opcodes were renumbered.
        if (op > OP_OPEN && op < OP_OPEN + GroupCount)
            FBracketOpen[op - OP_OPEN] = at;
        else if (op > OP_CLOSE && op < OP_CLOSE + GroupCount)
            FBracketClose[op - OP_CLOSE] = at;
        std::ptrdiff_t node = at;
        if (IsSimpleRepeatOp(op))
            node += HeadSize;
        else if (IsCountedRepeatOp(op))
            node += HeadSize + 4;
        const std::uint16_t nodeOp = FProgram[node];
        if (!IsClassOp(nodeOp))
            continue;
        // For the CI classes a character is a member if it or either of its cases is among the
        // items.
        const bool ci = nodeOp == OP_ANYOFCI || nodeOp == OP_ANYBUTCI;
        TCharMap map{};
        for (unsigned ch = 0; ch < 256; ++ch) {
            const auto c = char16_t(ch);
            if (MatchClassItems(node + HeadSize, c) ||
                (ci && (MatchClassItems(node + HeadSize, RegexUpperCase(c)) ||
                        MatchClassItems(node + HeadSize, RegexLowerCase(c)))))
                map[ch >> 6] |= std::uint64_t(1) << (ch & 63);
        }
        // Inverted after the case variants are in, so that "[^a]" without regard to case excludes
        // both "a" and "A".
        if (nodeOp == OP_ANYBUT || nodeOp == OP_ANYBUTCI)
            for (auto& word : map)
                word = ~word;
        FClassMapIndex[std::size_t(node)] = std::uint32_t(FClassMaps.size());
        FClassMaps.push_back(map);
    }

    FLoopLinks.assign(FProgram.size(), -1);
    FHasBranchLoops = false;
    for (std::ptrdiff_t at = 1; at < std::ptrdiff_t(FProgram.size());
         at += std::ptrdiff_t(NodeSize(at))) {
        if (FProgram[at] != OP_BACK)
            continue;
        const std::ptrdiff_t target = NextNode(at);
        // "*": the BACK ends the first branch and leads to it; "+": the BACK is the operand of
        // the first branch after the atom and leads to the atom.
        const std::ptrdiff_t branch = FProgram[target] == OP_BRANCH ? target : at - HeadSize;
        FLoopLinks[std::size_t(target)] = at;
        // The next branch is the empty one; its operand, five units on, is the NOTHING node behind
        // the loop.
        FLoopLinks[std::size_t(at)] = NextNode(branch) + HeadSize;
        FHasBranchLoops = true;
    }

    FRunEndsAtNext.assign(FProgram.size(), false);
    for (std::ptrdiff_t at = 1; at < std::ptrdiff_t(FProgram.size());
         at += std::ptrdiff_t(NodeSize(at))) {
        const char16_t op = FProgram[at];
        if (!IsSimpleRepeatOp(op) && !IsCountedRepeatOp(op))
            continue;
        const std::ptrdiff_t operand = at + HeadSize + (IsCountedRepeatOp(op) ? 4 : 0);
        const std::ptrdiff_t next = NextNode(at);
        if (next < 0 || !IsLiteralOp(FProgram[next]))
            continue;
        // In "\d+x" the "x" is no digit, so it can follow only where the run of digits ends, and
        // giving characters back cannot help. In "\w+x" the "x" belongs to the run and the entry
        // stays false.
        const char16_t first = FProgram[next + HeadSize + 2];
        const char16_t other = FProgram[next] == OP_EXACTLYCI ? RegexOtherCase(first) : first;
        FRunEndsAtNext[std::size_t(at)] =
            !MatchOneChar(operand, first) && !MatchOneChar(operand, other);
    }

    FFirstChars = {};
    std::vector<bool> visited(FProgram.size(), false);
    FillFirstCharSet(1, visited);
    for (unsigned ch = 0; ch < 256; ++ch)
        FFirstByte[ch] = (FFirstChars[ch >> 6] >> (ch & 63)) & 1;

    // Alternatives that all begin with a literal of two or more characters: the first two
    // characters of each, letter case of the CI literals included.
    FFirstPairs.clear();
    // True only for two or more alternatives.
    if (FProgram[NextNode(1)] == OP_BRANCH) {
        std::vector<bool> pairs(0x10000, false);
        bool all = true;
        for (std::ptrdiff_t br = 1; all && br >= 0 && FProgram[br] == OP_BRANCH;
             br = NextNode(br)) {
            const std::ptrdiff_t lit = br + HeadSize;
            const char16_t op = FProgram[lit];
            all = (op == OP_EXACTLY || op == OP_EXACTLYCI) && ReadInt32(lit + HeadSize) >= 2;
            if (!all)
                break;
            const char16_t a = FProgram[lit + HeadSize + 2], b = FProgram[lit + HeadSize + 3];
            // The low bytes form the index: "if" sets entry 0x6966. Characters that share a low
            // byte share entries, which can let a wrong position through but does not lose a right
            // one.
            for (const char16_t x : {a, op == OP_EXACTLYCI ? RegexOtherCase(a) : a})
                for (const char16_t y : {b, op == OP_EXACTLYCI ? RegexOtherCase(b) : b})
                    pairs[std::size_t((x & 0xFF) << 8 | (y & 0xFF))] = true;
        }
        if (all)
            FFirstPairs = std::move(pairs);
    }

    // The same alternatives when all their literals have three or more characters: every three
    // consecutive characters within the first FAltLength of each literal, by their offset.
    FAltLength = 0;
    FAltTriples.clear();
    // A filled pair table already proves that each alternative begins with a literal.
    if (!FFirstPairs.empty()) {
        std::int32_t span = AltSpan;
        for (std::ptrdiff_t br = 1; br >= 0 && FProgram[br] == OP_BRANCH; br = NextNode(br)) {
            const std::ptrdiff_t lit = br + HeadSize;
            span = std::min(span, ReadInt32(lit + HeadSize));
        }
        if (span >= 3) {
            std::vector<std::uint8_t> triples(TripleHashSize, 0);
            for (std::ptrdiff_t br = 1; br >= 0 && FProgram[br] == OP_BRANCH; br = NextNode(br)) {
                const std::ptrdiff_t lit = br + HeadSize;
                const bool ci = FProgram[lit] == OP_EXACTLYCI;
                const char16_t* text = &FProgram[lit + HeadSize + 2];
                // With the span capped at 10 the offsets run from 0 to 7 and fit the eight bits of
                // an entry; a larger AltSpan would need a wider type. For "begin|while" the span
                // is 5 and the offsets are 0 to 2.
                for (std::int32_t j = 0; j + 3 <= span; ++j) {
                    const char16_t a = text[j], b = text[j + 1], c = text[j + 2];
                    for (const char16_t x : {a, ci ? RegexOtherCase(a) : a})
                        for (const char16_t y : {b, ci ? RegexOtherCase(b) : b})
                            for (const char16_t z : {c, ci ? RegexOtherCase(c) : c})
                                triples[TripleHash(x, y, z)] |= std::uint8_t(1u << j);
                }
            }
            FAltLength = span;
            FAltTriples = std::move(triples);
        }
    }

    // Anchoring, the must-literal and the literal prefix need one top-level alternative.
    FAnchored = false;
    // Cleared before the return below, so that an expression with several alternatives keeps
    // nothing of these aids.
    FMustLiteral.clear();
    FMustLength = 0;
    FPrefix.clear();
    FFirstNode = 1;
    FLeadNode = -1;
    FLeadRepeat = false;
    const std::ptrdiff_t next = NextNode(1);
    if (next < 0 || FProgram[next] != OP_END)
        return;
    const std::ptrdiff_t first = 1 + HeadSize;
    FFirstNode = first;
    FLeadNode = first;
    std::ptrdiff_t lead = first;
    // Inline modifiers and comments leave COMMENT nodes in front, so "(?s)^a" still counts as
    // anchored.
    while (FProgram[lead] == OP_COMMENT)
        lead = NextNode(lead);
    FAnchored = FProgram[lead] == OP_BOL;
    if (FProgram[lead] == OP_EXACTLY) {
        FPrefix.assign(&FProgram[lead + HeadSize + 2], std::size_t(ReadInt32(lead + HeadSize)));
        const std::size_t m = FPrefix.size();
        // A character outside the prefix shifts by the full length, any other by the distance from
        // its last place before the final character to the end. For "abcab" that is 1 for "a", 3
        // for "b", 2 for "c" and 5 for the rest. Later places overwrite earlier ones with smaller
        // shifts, also when two characters share a low byte.
        FPrefixShift.fill(std::uint16_t(std::min<std::size_t>(m, 0xFFFF)));
        for (std::size_t i = 0; i + 1 < m; ++i)
            FPrefixShift[FPrefix[i] & 0xFF] =
                std::uint16_t(std::min<std::size_t>(m - 1 - i, 0xFFFF));
    }
    // A leading repeat of one character (no back-reference) without a bound.
    const std::uint16_t op = FProgram[first];
    FLeadRepeat = IsSimpleRepeatOp(op) && FProgram[first + HeadSize] != OP_BSUBEXP &&
                  FProgram[first + HeadSize] != OP_BSUBEXPCI;
    if (FTopFlags & FlagSpStart) {
        std::ptrdiff_t longest = -1;
        // Follows the top-level chain alone, so it meets pieces that each match must pass and not
        // the contents of brackets or optional parts. For "\d*abc.*xy" it picks "abc"; of equally
        // long literals the last one wins.
        for (std::ptrdiff_t scan = first; scan >= 0 && FProgram[scan] != OP_END;
             scan = NextNode(scan))
            if (FProgram[scan] == OP_EXACTLY && ReadInt32(scan + HeadSize) >= FMustLength) {
                longest = scan;
                FMustLength = ReadInt32(scan + HeadSize);
            }
        if (longest >= 0 && FMustLength > 1)
            FMustLiteral.assign(&FProgram[longest + HeadSize + 2], std::size_t(FMustLength));
    }
}

// Nodes reached by more than one way (the alternatives, a loop's body and what follows it) wait
// on a work list instead of a recursive call, so that a long expression cannot exhaust the stack.
void TMyRegex::FillFirstCharSet(std::ptrdiff_t node, std::vector<bool>& visited) {
    auto add = [this](unsigned ch) {
        // Characters from 256 on are not recorded, so the set says nothing about them.
        if (ch < 256)
            FFirstChars[ch >> 6] |= std::uint64_t(1) << (ch & 63);
    };
    auto addAll = [this]() {
        for (auto& word : FFirstChars)
            word = ~std::uint64_t(0);
    };
    auto addLineBreaks = [&]() {
        // 0 is what a std::u16string holds behind its last character, so it can stand for the end
        // of the subject.
        add(0);
        for (unsigned ch = 0x0A; ch <= 0x0D; ++ch)
            add(ch);
        add(0x85);
    };
    std::vector<std::ptrdiff_t> pending{node};
    // The nodes from start on; a terminal node ends the walk.
    auto walk = [&](std::ptrdiff_t start) {
        for (std::ptrdiff_t scan = start; scan >= 0;) {
            // Each node is handled once. This ends the walk when a BACK node leads to a place
            // already seen, and keeps the work in step with the program's size.
            if (visited[std::size_t(scan)])
                return;
            visited[std::size_t(scan)] = true;
            const std::uint16_t op = FProgram[scan];
            const std::ptrdiff_t next = NextNode(scan);
            switch (op) {
            // Reaching END means that the expression can match nothing at all and so may start at
            // any character.
            case OP_END:
            case OP_ANY:
            case OP_ANYML:
            case OP_BSUBEXP:
            case OP_BSUBEXPCI:
            // A call starts with whatever its group or the whole expression starts with.
            case OP_RECURSION:
                addAll();
                return;
            case OP_EOL:
                if (FModifiers.M)
                    addLineBreaks();
                add(0);
                return;
            case OP_EOL2:
            case OP_EOLML:
                addLineBreaks();
                return;
            case OP_EXACTLY:
                add(FProgram[scan + HeadSize + 2]);
                return;
            case OP_EXACTLYCI: {
                const char16_t ch = FProgram[scan + HeadSize + 2];
                add(ch);
                add(RegexOtherCase(ch));
                return;
            }
            case OP_BRANCH:
                // A lone branch is no choice, so the walk simply enters its operand.
                if (next < 0 || FProgram[next] != OP_BRANCH) {
                    scan = scan + HeadSize;
                    continue;
                }
                for (std::ptrdiff_t br = scan; br >= 0 && FProgram[br] == OP_BRANCH;
                     br = NextNode(br))
                    pending.push_back(br + HeadSize);
                return;
            case OP_STAR:
            case OP_STARNG:
            case OP_STAR_POSS:
                // A repeat that may match zero times adds its operand's characters and those of
                // what follows; one with a minimum above 0 adds its operand alone.
                pending.push_back(scan + HeadSize);
                scan = next;
                continue;
            case OP_PLUS:
            case OP_PLUSNG:
            case OP_PLUS_POSS:
                pending.push_back(scan + HeadSize);
                return;
            case OP_BRACES:
            case OP_BRACESNG:
            case OP_BRACES_POSS:
                pending.push_back(scan + HeadSize + 4);
                if (ReadInt32(scan + HeadSize) != 0)
                    return;
                scan = next;
                continue;
            case OP_LOOP:
            case OP_LOOPNG:
                // The loop node stores how far back its body stands, behind the four units of
                // minimum and maximum.
                pending.push_back(scan - std::ptrdiff_t(ReadInt64(scan + HeadSize + 4)));
                if (ReadInt32(scan + HeadSize) != 0)
                    return;
                scan = next;
                continue;
            case OP_LOOPENTRY:
            case OP_BOL:
            case OP_BOLML:
            case OP_BOUND:
            case OP_NOTBOUND:
            // These nodes consume nothing, so the first character comes from the node they lead
            // to.
            case OP_BACK:
            case OP_NOTHING:
            case OP_COMMENT:
                scan = next;
                continue;
            default:
                break;
            }
            if (IsClassOp(op) || IsClassEscapeOp(op)) {
                for (unsigned ch = 0; ch < 256; ++ch)
                    if (MatchOneChar(scan, char16_t(ch)))
                        add(ch);
                return;
            }
            if (op > OP_OPEN && op < OP_OPEN + GroupCount) {
                // A negative lookahead matches where its text does not start.
                if (FNegLookahead && op - OP_OPEN == FLookaheadBracket) {
                    addAll();
                    return;
                }
                scan = next;
                continue;
            }
            if (op > OP_CLOSE && op < OP_CLOSE + GroupCount) {
                scan = next;
                continue;
            }
            if (op > OP_SUBCALL && op < OP_SUBCALL + GroupCount) {
                addAll();
                return;
            }
            // Stored before Fail, since the message of error 123 names this opcode.
            FErrorOpcode = op;
            Fail(123);
        }
    };
    while (!pending.empty()) {
        // The order of the work list does not matter, because characters are only ever added to
        // the set.
        const std::ptrdiff_t start = pending.back();
        pending.pop_back();
        walk(start);
    }
}
