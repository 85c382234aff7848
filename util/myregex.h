// The program's own regular-expression engine: a backtracking matcher over UTF-16 text. An
// expression is compiled into a program of 16-bit units and run against a subject. Positions
// and lengths count UTF-16 code units and are 1-based.
//
// Program format: unit 0 holds the magic value 216. Every node is its opcode (one unit), the
// distance to the next node of its chain (signed 64 bits in four units, counted from the node's
// first unit, 0 = end of chain), then its operand.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/myexception.h"

// Every error of the engine, compile errors (codes below 1000) with the expression position.
class EMyRegex : public Exception {
public:
    EMyRegex(const std::string& message, std::int32_t errorCode, std::int64_t errorPosition)
        : Exception(message), FErrorCode(errorCode), FErrorPosition(errorPosition) {}
    std::int32_t ErrorCode() const { return FErrorCode; }
    std::int64_t ErrorPosition() const { return FErrorPosition; }

private:
    std::int32_t FErrorCode;
    std::int64_t FErrorPosition;
};

class TMyRegex {
public:
    static constexpr int GroupCount = 90;    // internal bracket numbers 0 to 89
    static constexpr int LevelCount = 21;    // ordinary match plus 20 nested calls
    static constexpr int LoopStackSize = 10; // nested complex loops
    static constexpr std::int32_t MaxRecursionDepth = 500;
    // Brackets and negative lookbehinds nested in one another, across the lookbehind objects:
    // the compiler recurses per level, so deeper nesting is refused (error 102) before it can
    // exhaust a 1 MiB thread stack.
    static constexpr int MaxNestingDepth = 100;
    // Matcher steps one search may take: a base plus a share per subject unit. Past them the
    // search ends as the recursion guard ends it (error 9999), so that catastrophic
    // backtracking cannot hang the caller.
    static constexpr std::int64_t StepBudget = 1000000;
    static constexpr std::int64_t StepsPerUnit = 256;
    static constexpr std::int32_t MaxRepeat = 2147483646;
    static constexpr std::uint16_t Magic = 216;

    // Opcodes; the names that ErrorText quotes come from OpcodeName.
    enum TOpcode : std::uint16_t {
        OP_END = 0,
        OP_BOL = 1,
        OP_EOL = 2,
        OP_ANY = 3,
        OP_ANYOF = 4,
        OP_ANYBUT = 5,
        OP_BRANCH = 6,
        OP_BACK = 7,
        OP_EXACTLY = 8,
        OP_NOTHING = 9,
        OP_STAR = 10,
        OP_PLUS = 11,
        OP_ANYDIGIT = 12,
        OP_NOTDIGIT = 13,
        OP_ANYLETTER = 14,
        OP_NOTLETTER = 15,
        OP_ANYSPACE = 16,
        OP_NOTSPACE = 17,
        OP_BRACES = 18,
        OP_COMMENT = 19,
        OP_EXACTLYCI = 20,
        OP_ANYOFCI = 21,
        OP_ANYBUTCI = 22,
        OP_LOOPENTRY = 23,
        OP_LOOP = 24,
        OP_EOL2 = 25,
        OP_BSUBEXP = 28,
        OP_BSUBEXPCI = 29,
        OP_STARNG = 30,
        OP_PLUSNG = 31,
        OP_BRACESNG = 32,
        OP_LOOPNG = 33,
        OP_BOLML = 34,
        OP_EOLML = 35,
        OP_ANYML = 36,
        OP_BOUND = 37,
        OP_NOTBOUND = 38,
        OP_ANYHORZSEP = 39,
        OP_NOTHORZSEP = 40,
        OP_ANYVERTSEP = 41,
        OP_NOTVERTSEP = 42,
        OP_ANYCATEG = 43,
        OP_NOTCATEG = 44,
        OP_STAR_POSS = 45,
        OP_PLUS_POSS = 46,
        OP_BRACES_POSS = 47,
        OP_RECURSION = 48,
        OP_OPEN = 50,    // + internal bracket number 1 to 89
        OP_CLOSE = 140,  // + internal bracket number 1 to 89
        OP_SUBCALL = 230 // + user group number 1 to 89
    };

    TMyRegex();
    virtual ~TMyRegex();
    TMyRegex(const TMyRegex&) = delete;
    TMyRegex& operator=(const TMyRegex&) = delete;

    // Records code as the last error and throws EMyRegex with its message; compile errors get
    // " (pos N)" appended.
    [[noreturn]] virtual void RaiseError(std::int32_t code);
    // The message of an error code. For code 123 it names the offending opcode, and raises error
    // 1011 when that opcode has no name.
    virtual std::u16string ErrorText(std::int32_t code);

    const std::u16string& Expression() const { return FExpression; }
    void SetExpression(std::u16string_view expression);

    // The modifiers i, r, s, g, m and x; changing one discards the compiled program.
    bool IgnoreCase() const { return FModifiers.I; }
    void SetIgnoreCase(bool value);
    bool CyrillicRange() const { return FModifiers.R; }
    void SetCyrillicRange(bool value);
    bool DotMatchesAll() const { return FModifiers.S; }
    void SetDotMatchesAll(bool value);
    bool Greedy() const { return FModifiers.G; }
    void SetGreedy(bool value);
    bool MultiLine() const { return FModifiers.M; }
    void SetMultiLine(bool value);
    bool Extended() const { return FModifiers.X; }
    void SetExtended(bool value);

    // Compiles the expression now; error 1003 when it is empty.
    void Compile();
    // Copies the subject and searches it from position 1; compiles first when needed.
    bool Exec(std::u16string_view subject);
    // Searches on after the previous match (one position further after an empty match); error
    // 1007 when there is no previous match. Backward tries the positions before the one where
    // the previous match was found, nearest first.
    bool ExecNext(bool backward = false);

    // 1-based start and length of group 0 to 89 in the last match; -1 when the group does not
    // exist or did not take part.
    std::int32_t MatchStart(int group) const;
    std::int32_t MatchLength(int group) const;
    // The user group number that bears the name (exact comparison), -1 when none.
    std::int32_t GroupIndexOfName(std::u16string_view name) const;

    // The last error code, cleared to 0 by the call.
    std::int32_t TakeLastError();
    // Expression characters the compiler had consumed when it last stopped.
    std::int64_t ErrorPosition() const { return FCompilerPos; }
    // Nesting depth of the matcher; passing the limit (or the step budget) leaves it far above
    // the limit for good.
    std::int32_t RecursionDepth() const { return FRecursionDepth; }

    // The name of an opcode; error 1011 for a value without one.
    std::u16string OpcodeName(std::uint16_t opcode);

private:
    struct TModifiers {
        bool I = false, R = true, S = true, G = true, M = false, X = false;
        bool operator==(const TModifiers&) const = default;
    };
    enum class TGroupKind { Top, Capturing, NonCapturing, Atomic, Lookahead, Lookbehind };
    struct TLoopStack {
        int Index = 0;
        std::array<std::int32_t, LoopStackSize> Count{};
        // Where the latest pass of the loop began, to stop a loop whose body matches nothing.
        std::array<const char16_t*, LoopStackSize> PassStart{};
    };
    struct TBackEntry {
        std::ptrdiff_t Node;
        int Level;
        const char16_t* Input;
    };
    struct TDepthGuard;
    using TCharMap = std::array<std::uint64_t, 4>;

    // RaiseError for the engine's own use; throws even should an override of RaiseError return.
    [[noreturn]] void Fail(std::int32_t code);
    void DiscardProgram();
    void SetModifier(bool TModifiers::*flag, bool value);

    // Compiler (myregex_compiler.cpp).
    void CompilePass(bool emitting);
    std::ptrdiff_t ParseReg(TGroupKind kind, unsigned& flags, std::u16string_view name = {});
    std::ptrdiff_t ParseBranch(unsigned& flags);
    std::ptrdiff_t ParsePiece(unsigned& flags);
    std::ptrdiff_t ParseAtom(unsigned& flags);
    std::ptrdiff_t ParseEscape(unsigned& flags);
    std::ptrdiff_t ParseLiteralRun(unsigned& flags);
    std::ptrdiff_t ParseClass(unsigned& flags);
    std::ptrdiff_t ParseParen(unsigned& flags);
    std::ptrdiff_t ParseNegativeLookbehind();
    void ParseBraces(std::int32_t& minCount, std::int32_t& maxCount);
    char16_t ParseHexEscape();
    char16_t ParseControlEscape();
    std::u16string ParseGroupName(char16_t terminator);
    void SkipIgnored();
    bool AtEnd() const { return FParse >= FExprEnd; }
    std::ptrdiff_t EmitNode(std::uint16_t op);
    void EmitUnit(std::uint16_t unit);
    void EmitInt32(std::int32_t value);
    void EmitInt64(std::int64_t value);
    void InsertNode(std::uint16_t op, std::ptrdiff_t at, std::size_t operandUnits);
    void Tail(std::ptrdiff_t p, std::ptrdiff_t val);
    void OpTail(std::ptrdiff_t p, std::ptrdiff_t val);
    void Finish();
    void FillFirstCharSet(std::ptrdiff_t node, std::vector<bool>& visited);
    std::int32_t FixedLength() const;

    // Program access (myregex_compiler.cpp and myregex_matcher.cpp).
    // Numbers are stored low unit first.
    std::int32_t ReadInt32(std::ptrdiff_t at) const {
        const char16_t* p = FProgram.data() + at;
        return std::int32_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 16));
    }
    std::int64_t ReadInt64(std::ptrdiff_t at) const {
        const char16_t* p = FProgram.data() + at;
        return std::int64_t(std::uint64_t(p[0]) | (std::uint64_t(p[1]) << 16) |
                            (std::uint64_t(p[2]) << 32) | (std::uint64_t(p[3]) << 48));
    }
    // The next node of the chain, -1 at its end.
    std::ptrdiff_t NextNode(std::ptrdiff_t at) const {
        const std::int64_t offset = ReadInt64(at + 1);
        return offset == 0 ? -1 : at + std::ptrdiff_t(offset);
    }
    std::size_t NodeSize(std::ptrdiff_t at) const;
    void WriteInt32(std::ptrdiff_t at, std::int32_t value);
    void WriteInt64(std::ptrdiff_t at, std::int64_t value);

    // Matcher (myregex_matcher.cpp).
    bool Search(std::int64_t offset, bool backward);
    bool SearchAlternatives(const char16_t* at);
    bool Attempt(const char16_t* at, std::ptrdiff_t first = -1);
    bool MatchHere(const char16_t* from, const char16_t* to);
    bool NegLookbehindFound();
    bool MatchPrim(std::ptrdiff_t node);
    bool MatchStarLike(std::ptrdiff_t scan, std::ptrdiff_t next);
    bool MatchLoop(std::ptrdiff_t scan, std::ptrdiff_t next);
    bool MatchAtomic(int bracket, std::ptrdiff_t next);
    bool MatchSubRun(std::ptrdiff_t start, int bracket, int level);
    std::int64_t RegRepeat(std::ptrdiff_t operand, std::int64_t maxCount, std::ptrdiff_t& width);
    bool MatchOneChar(std::ptrdiff_t node, char16_t c);
    bool MayStartHere(std::ptrdiff_t node) const;
    const char16_t* FindPrefix(const char16_t* from) const;
    const char16_t* RunEnd(std::ptrdiff_t node, const char16_t* from);
    bool MatchClass(std::ptrdiff_t node, char16_t c);
    bool MatchClassItems(std::ptrdiff_t items, char16_t c);
    void ClearBounds();
    const char16_t*& StartOf(int level, int bracket) {
        return FStarts[level * GroupCount + bracket];
    }
    const char16_t*& EndOf(int level, int bracket) { return FEnds[level * GroupCount + bracket]; }
    const char16_t*& OpenedAt(int level, int bracket) {
        return FOpened[level * GroupCount + bracket];
    }
    const char16_t* StartOf(int level, int bracket) const {
        return FStarts[level * GroupCount + bracket];
    }
    const char16_t* EndOf(int level, int bracket) const {
        return FEnds[level * GroupCount + bracket];
    }

    // Expression and modifiers.
    std::u16string FExpression;
    TModifiers FModifiers; // what callers set
    TModifiers FWork;      // the compiler's working set

    // Compiled program and its tables.
    std::vector<char16_t> FProgram; // units of the program; empty when there is none
    const char16_t* FExprStart = nullptr;
    const char16_t* FExprEnd = nullptr;
    const char16_t* FParse = nullptr;
    bool FEmitting = false;
    bool FCompiling = false;
    std::size_t FCodeSize = 0;
    unsigned FTopFlags = 0;
    int FBracketCount = 0;
    int FNestingDepth = 0; // open brackets while parsing, plus the enclosing expressions' levels
    int FNestingBase = 0;  // the levels of the expressions that hold this lookbehind object
    int FUserGroupCount = 0;
    std::array<int, GroupCount> FGroupMap{};
    std::array<std::u16string, GroupCount> FGroupNames;
    std::array<std::u16string, GroupCount> FAllGroupNames; // every name, from the first pass
    std::array<std::ptrdiff_t, GroupCount> FBracketOpen{};
    std::array<std::ptrdiff_t, GroupCount> FBracketClose{};
    std::array<bool, GroupCount> FBracketAtomic{};
    std::array<int, GroupCount> FBracketLast{}; // the last bracket inside each bracket
    bool FLookahead = false;
    bool FNegLookahead = false;
    int FLookaheadBracket = -1;
    bool FLookbehind = false;
    std::unique_ptr<TMyRegex> FNegLookbehind;
    std::int32_t FNegLookbehindLength = 0;
    std::ptrdiff_t FNegLookbehindNode = -1; // its COMMENT node

    // Search aids.
    TCharMap FFirstChars{};
    bool FAnchored = false;
    std::u16string FMustLiteral;
    std::int32_t FMustLength = 0;
    std::u16string FPrefix; // literal that every match starts with, case as written
    std::array<std::uint16_t, 256> FPrefixShift{}; // Horspool shifts by the low byte of a unit
    std::ptrdiff_t FFirstNode = 1; // where an attempt starts: the single alternative's first node
    std::ptrdiff_t FLeadNode = -1; // the first node of the single alternative, -1 for several
    bool FLeadRepeat = false;      // FLeadNode repeats one character without a bound
    const char16_t* FLeadRunEnd = nullptr; // where the leading repeat's run ended in an attempt
    std::array<bool, 256> FFirstByte{};    // the first-character set as a table
    // For alternatives that all begin with literals of two or more characters: the pairs of
    // low bytes of their first two characters; empty otherwise.
    std::vector<bool> FFirstPairs;
    // For alternatives that all begin with literals of three or more characters: how many of
    // their first characters the search looks at (the shortest literal's length, at most
    // AltSpan), and per hash of three characters the offsets (bit j for offset j) at which those
    // three stand within that span of some literal, every letter case of the CI literals
    // included; empty otherwise.
    static constexpr std::int32_t AltSpan = 10;
    static constexpr std::size_t TripleHashSize = 4096;
    static std::size_t TripleHash(char16_t a, char16_t b, char16_t c) {
        return ((std::size_t(a) << 6) ^ (std::size_t(b) << 3) ^ c) & (TripleHashSize - 1);
    }
    std::int32_t FAltLength = 0;
    std::vector<std::uint8_t> FAltTriples;
    // Per simple repeat: the literal after it cannot start with a character of its operand.
    std::vector<bool> FRunEndsAtNext;
    // The greedy loops made of branches: for the node where an iteration begins (the loop's
    // branch for "*", the atom for "+") the loop's BACK node; for a BACK node the node where the
    // loop is left.
    std::vector<std::ptrdiff_t> FLoopLinks;
    bool FHasBranchLoops = false;
    // Members below 256 of every class node, by node offset.
    std::vector<std::uint32_t> FClassMapIndex;
    std::vector<TCharMap> FClassMaps;

    // Subject and match state.
    std::u16string FSubject;
    const char16_t* FInputStart = nullptr;
    const char16_t* FInputEnd = nullptr;
    const char16_t* FInput = nullptr;
    const char16_t* FMatchAttempt = nullptr; // where the last match's attempt began
    std::vector<const char16_t*> FStarts;
    std::vector<const char16_t*> FEnds;
    // Where each bracket was opened; its start is set from here when it closes, so that a
    // back-reference inside the group still sees the group's previous text.
    std::vector<const char16_t*> FOpened;
    // Brackets whose closing node returns to a subroutine call or an atomic group, per level.
    std::vector<std::uint8_t> FReturnAtClose;
    int FLevelsUsed = 1;
    int FLevel = 0;
    TLoopStack FLoop;
    std::vector<TBackEntry> FBackStack;
    std::int32_t FRecursionDepth = 0;
    std::int64_t FSteps = 0;
    std::int64_t FStepLimit = 0;

    // Error state.
    std::int32_t FLastError = 0;
    char16_t FErrorChar = 0;
    std::uint16_t FErrorOpcode = 0;
    std::int64_t FCompilerPos = 0;
};
