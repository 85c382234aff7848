// The regular-expression matcher: a recursive backtracking interpreter of the program.
//
// MatchPrim walks a node chain and calls itself at every choice point, so that a failure
// returns to the last choice. A call that fails leaves the loop stack as it found it.
#include "util/myregex.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "util/myregex_chars.h"

namespace {

constexpr std::ptrdiff_t HeadSize = 5;

// Item kinds of a class.
constexpr char16_t ItemEnd = 1;
constexpr char16_t ItemChecker = 2;
constexpr char16_t ItemRange = 3;
constexpr char16_t ItemList = 4;

bool InMap(const std::array<std::uint64_t, 4>& map, char16_t c) {
    return (map[c >> 6] >> (c & 63)) & 1;
}

} // namespace

// Counts the nesting of MatchPrim; the 501st nested call, or a call past the step budget,
// raises error 9999 and leaves the count far above the limit. Also drops the loop marks that
// the call set.
struct TMyRegex::TDepthGuard {
    TMyRegex& R;
    std::size_t BackMark;
    explicit TDepthGuard(TMyRegex& r)
        : R(r), BackMark(r.FHasBranchLoops ? r.FBackStack.size() : 0) {
        if (R.FRecursionDepth >= MaxRecursionDepth || ++R.FSteps > R.FStepLimit) {
            R.FRecursionDepth = std::numeric_limits<std::int32_t>::max();
            R.Fail(9999);
        }
        ++R.FRecursionDepth;
    }
    ~TDepthGuard() {
        --R.FRecursionDepth;
        if (R.FHasBranchLoops && R.FBackStack.size() > BackMark)
            R.FBackStack.resize(BackMark);
    }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;
};

// ---- Searching ----

bool TMyRegex::Exec(std::u16string_view subject) {
    FSubject.assign(subject);
    FInputStart = FSubject.data();
    FInputEnd = FInputStart + FSubject.size();
    return Search(1, false);
}

bool TMyRegex::ExecNext(bool backward) {
    const char16_t* s = StartOf(0, 0);
    const char16_t* e = EndOf(0, 0);
    if (!s || !e)
        Fail(1007);
    if (backward) {
        // From the attempt position, not the reported start, which a lookbehind moves on.
        const std::int64_t offset = FMatchAttempt - FInputStart;
        if (offset < 1) {
            ClearBounds();
            return false;
        }
        return Search(offset, true);
    }
    std::int64_t offset = (e - FInputStart) + 1;
    if (s == e)
        ++offset;
    return Search(offset, false);
}

void TMyRegex::ClearBounds() {
    const auto count = std::size_t(FBracketCount + 1);
    for (int level = 0; level < FLevelsUsed; ++level) {
        const std::size_t base = std::size_t(level) * GroupCount;
        std::fill_n(FStarts.begin() + std::ptrdiff_t(base), count, nullptr);
        std::fill_n(FEnds.begin() + std::ptrdiff_t(base), count, nullptr);
        std::fill_n(FReturnAtClose.begin() + std::ptrdiff_t(base), count, std::uint8_t(0));
    }
    FLevelsUsed = 1;
}

bool TMyRegex::Search(std::int64_t offset, bool backward) {
    ClearBounds();
    if (FProgram.empty()) {
        Compile();
        ClearBounds();
    }
    if (FInputStart == FInputEnd && !FMustLiteral.empty())
        return false;
    if (offset < 1)
        Fail(1006);
    const std::int64_t length = FInputEnd - FInputStart;
    if (offset > length + 1)
        return false;
    FSteps = 0;
    FStepLimit = StepBudget + StepsPerUnit * length;
    auto canStart = [this](const char16_t* at) {
        const char16_t c = at < FInputEnd ? *at : 0;
        return c >= 256 || InMap(FFirstChars, c);
    };
    const char16_t* at = FInputStart + (offset - 1);
    if (backward) {
        for (;; --at) {
            if (canStart(at) && Attempt(at))
                return true;
            if (at == FInputStart)
                return false;
        }
    }
    if (FAnchored)
        return canStart(at) && Attempt(at);
    if (!FPrefix.empty()) {
        // Every match starts with this literal: only its occurrences are tried.
        for (; (at = FindPrefix(at)) != nullptr; ++at)
            if (Attempt(at))
                return true;
        return false;
    }
    if (!FAltTriples.empty())
        return SearchAlternatives(at);
    const bool leadBound = FLeadNode >= 0 && FProgram[std::size_t(FLeadNode)] == OP_BOUND;
    const std::ptrdiff_t afterBound = leadBound ? NextNode(FLeadNode) : -1;
    // A leading run that must be followed by a literal its characters cannot start: the
    // character after the run decides without an attempt.
    const bool leadRunEndsAtNext = FLeadRepeat && FRunEndsAtNext[std::size_t(FLeadNode)];
    const std::ptrdiff_t leadOperand = FLeadNode + HeadSize;
    const char16_t leadOp = FLeadNode >= 0 ? FProgram[std::size_t(FLeadNode)] : 0;
    const std::ptrdiff_t leadMin =
        (leadOp == OP_PLUS || leadOp == OP_PLUSNG || leadOp == OP_PLUS_POSS) ? 1 : 0;
    char16_t nextChar = 0, nextOther = 0;
    if (leadRunEndsAtNext) {
        const std::ptrdiff_t next = NextNode(FLeadNode);
        nextChar = nextOther = FProgram[std::size_t(next + HeadSize + 2)];
        if (FProgram[std::size_t(next)] == OP_EXACTLYCI)
            nextOther = RegexOtherCase(nextChar);
    }
    // The subject of a search is FSubject, whose terminating 0 stops this scan: 0 counts as a
    // possible start here.
    const bool* firstByte = FFirstByte.data();
    auto stop = [firstByte](char16_t c) { return c >= 256 || c == 0 || firstByte[c]; };
    for (;; ++at) {
        while (!stop(at[0])) {
            if (stop(at[1])) {
                at += 1;
                break;
            }
            if (stop(at[2])) {
                at += 2;
                break;
            }
            if (stop(at[3])) {
                at += 3;
                break;
            }
            at += 4;
        }
        if (at >= FInputEnd)
            return canStart(at) && Attempt(at);
        if (*at == 0 && !InMap(FFirstChars, 0))
            continue;
        const char16_t c = *at;
        if (!FFirstPairs.empty() &&
            (at + 1 >= FInputEnd || !FFirstPairs[std::size_t((c & 0xFF) << 8 | (at[1] & 0xFF))]))
            continue;
        if (leadBound) {
            const bool before = at > FInputStart && RegexIsWordChar(at[-1]);
            if (before == RegexIsWordChar(c))
                continue;
        }
        if (leadRunEndsAtNext) {
            const char16_t* runEnd = RunEnd(leadOperand, at);
            if (runEnd - at < leadMin || runEnd >= FInputEnd ||
                (*runEnd != nextChar && *runEnd != nextOther)) {
                if (runEnd > at) {
                    if (runEnd >= FInputEnd)
                        return false;
                    at = runEnd;
                }
                continue;
            }
        }
        FLeadRunEnd = nullptr;
        if (Attempt(at, afterBound))
            return true;
        // The attempt tried the rest after every length of the leading run that starts here; a
        // later start inside the run, or just after it, would try the rest at those places
        // again.
        if (FLeadRepeat && FLeadRunEnd && FLeadRunEnd > at) {
            if (FLeadRunEnd >= FInputEnd)
                return false;
            at = FLeadRunEnd;
        }
    }
}

// The forward scan for alternatives that all begin with literals of at least FAltLength (m)
// characters. A match that starts at s has, at s + j, the three characters at offset j of its
// literal, for every j up to m - 3. So only every (m - 2)th place p is looked at, and it rules
// on the m - 2 starts p - j: an attempt is made only where the three characters at p stand at
// offset j of some literal and those at p - j at the start of some literal. Starts with fewer
// than m characters after them cannot match.
bool TMyRegex::SearchAlternatives(const char16_t* at) {
    const std::ptrdiff_t m = FAltLength, step = m - 2;
    if (FInputEnd - at < m)
        return false;
    const std::uint8_t* triples = FAltTriples.data();
    auto offsets = [triples](const char16_t* p) {
        return unsigned(triples[TripleHash(p[0], p[1], p[2])]);
    };
    const char16_t* last = FInputEnd - 3; // the last place with three characters
    for (const char16_t* p = at + (m - 3);; p += step) {
        // The highest offset first: the starts in their order.
        for (unsigned found = offsets(p); found != 0;) {
            const int j = std::bit_width(found) - 1;
            found &= ~(1u << j);
            if ((offsets(p - j) & 1) && Attempt(p - j))
                return true;
        }
        if (last - p < step)
            return false;
    }
}

// The next place from from on where the literal prefix stands, nullptr when none
// (Boyer-Moore-Horspool on the low byte of each unit).
const char16_t* TMyRegex::FindPrefix(const char16_t* from) const {
    const std::ptrdiff_t m = std::ptrdiff_t(FPrefix.size());
    const char16_t* p = FPrefix.data();
    if (m == 1) {
        for (; from < FInputEnd; ++from)
            if (*from == p[0])
                return from;
        return nullptr;
    }
    const char16_t last = p[m - 1];
    for (const char16_t* at = from; FInputEnd - at >= m;) {
        const char16_t c = at[m - 1];
        if (c == last) {
            std::ptrdiff_t i = 0;
            while (i < m - 1 && at[i] == p[i])
                ++i;
            if (i == m - 1)
                return at;
        }
        at += FPrefixShift[c & 0xFF];
    }
    return nullptr;
}

// Whether the node can start a match at the input position, judged by its first character.
bool TMyRegex::MayStartHere(std::ptrdiff_t node) const {
    const char16_t op = FProgram[std::size_t(node)];
    if (op == OP_ANYOF || op == OP_ANYBUT || op == OP_ANYOFCI || op == OP_ANYBUTCI) {
        if (FInput >= FInputEnd)
            return false;
        const char16_t c = *FInput;
        return c >= 256 || InMap(FClassMaps[FClassMapIndex[std::size_t(node)]], c);
    }
    return true;
}

// Whether the negative lookbehind's text ends at the input position.
bool TMyRegex::NegLookbehindFound() {
    if (FInput - FInputStart < FNegLookbehindLength)
        return false;
    // The lookbehind's steps nest inside this match: they count against the same depth limit.
    FNegLookbehind->FRecursionDepth = FRecursionDepth;
    try {
        return FNegLookbehind->MatchHere(FInput - FNegLookbehindLength, FInput);
    } catch (const EMyRegex& e) {
        if (e.ErrorCode() == 9999)
            FRecursionDepth = std::numeric_limits<std::int32_t>::max();
        Fail(e.ErrorCode());
    }
}

// One attempt at at, from the first node (or from first, when the nodes before it are known to
// hold there).
bool TMyRegex::Attempt(const char16_t* at, std::ptrdiff_t first) {
    FInput = at;
    FLevel = 0;
    FLoop.Index = 0;
    FBackStack.clear();
    if (!MatchPrim(first >= 0 ? first : FFirstNode))
        return false;
    const char16_t* s = at;
    const char16_t* e = FInput;
    if (FLookbehind && StartOf(0, 1) && EndOf(0, 1))
        s += EndOf(0, 1) - StartOf(0, 1);
    if (FLookahead && FLookaheadBracket > 0 && StartOf(0, FLookaheadBracket) &&
        EndOf(0, FLookaheadBracket))
        e -= EndOf(0, FLookaheadBracket) - StartOf(0, FLookaheadBracket);
    StartOf(0, 0) = s;
    EndOf(0, 0) = e;
    FMatchAttempt = at;
    return true;
}

// The negative lookbehind's own run: its subject is the text from from to to, matched at its
// start.
bool TMyRegex::MatchHere(const char16_t* from, const char16_t* to) {
    FInputStart = from;
    FInputEnd = to;
    ClearBounds();
    FSteps = 0;
    FStepLimit = StepBudget + StepsPerUnit * (to - from);
    return Attempt(from);
}

// ---- Single characters of a program ----

bool TMyRegex::MatchClassItems(std::ptrdiff_t items, char16_t c) {
    const char16_t* p = &FProgram[std::size_t(items)];
    for (;;) {
        switch (*p++) {
        case ItemEnd:
            return false;
        case ItemChecker:
            if (RegexCheckerMatch(*p++, c))
                return true;
            break;
        case ItemRange:
            if (c >= p[0] && c <= p[1])
                return true;
            p += 2;
            break;
        case ItemList: {
            const auto count = std::ptrdiff_t(std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 16));
            p += 2;
            if (std::find(p, p + count, c) != p + count)
                return true;
            p += count;
            break;
        }
        default:
            Fail(1008);
        }
    }
}

bool TMyRegex::MatchClass(std::ptrdiff_t node, char16_t c) {
    if (c < 256)
        return InMap(FClassMaps[FClassMapIndex[std::size_t(node)]], c);
    const char16_t op = FProgram[std::size_t(node)];
    const std::ptrdiff_t items = node + HeadSize;
    bool in = MatchClassItems(items, c);
    if (!in && (op == OP_ANYOFCI || op == OP_ANYBUTCI)) {
        // Case is ignored: any case of the character counts.
        const char16_t u = RegexUpperCase(c), l = RegexLowerCase(c);
        in = (u != c && MatchClassItems(items, u)) || (l != c && MatchClassItems(items, l));
    }
    return (op == OP_ANYBUT || op == OP_ANYBUTCI) ? !in : in;
}

// Whether the single-character node at node matches c.
bool TMyRegex::MatchOneChar(std::ptrdiff_t node, char16_t c) {
    switch (FProgram[std::size_t(node)]) {
    case OP_ANY:
        return true;
    case OP_ANYDIGIT:
        return RegexIsDigit(c);
    case OP_NOTDIGIT:
        return !RegexIsDigit(c);
    case OP_ANYLETTER:
        return RegexIsWordChar(c);
    case OP_NOTLETTER:
        return !RegexIsWordChar(c);
    case OP_ANYSPACE:
        return RegexIsSpace(c);
    case OP_NOTSPACE:
        return !RegexIsSpace(c);
    case OP_ANYHORZSEP:
        return RegexIsHorzSep(c);
    case OP_NOTHORZSEP:
        return !RegexIsHorzSep(c);
    case OP_ANYVERTSEP:
        return RegexIsVertSep(c);
    case OP_NOTVERTSEP:
        return !RegexIsVertSep(c);
    case OP_ANYOF:
    case OP_ANYBUT:
    case OP_ANYOFCI:
    case OP_ANYBUTCI:
        return MatchClass(node, c);
    case OP_EXACTLY:
        return c == FProgram[std::size_t(node + HeadSize + 2)];
    case OP_EXACTLYCI: {
        const char16_t l = FProgram[std::size_t(node + HeadSize + 2)];
        return c == l || c == RegexOtherCase(l);
    }
    default:
        return false;
    }
}

// The end of the run of characters from from on that the single-character node matches.
const char16_t* TMyRegex::RunEnd(std::ptrdiff_t node, const char16_t* from) {
    const char16_t op = FProgram[std::size_t(node)];
    const char16_t* p = from;
    if (op == OP_ANYOF || op == OP_ANYBUT || op == OP_ANYOFCI || op == OP_ANYBUTCI) {
        const auto& map = FClassMaps[FClassMapIndex[std::size_t(node)]];
        while (p < FInputEnd && *p < 256 && InMap(map, *p))
            ++p;
        if (p < FInputEnd && *p >= 256)
            while (p < FInputEnd && MatchClass(node, *p))
                ++p;
        return p;
    }
    while (p < FInputEnd && MatchOneChar(node, *p))
        ++p;
    return p;
}

// How often the single-character operand matches from the input position on (at most
// maxCount times); moves the position past them. width is the length of one repetition, 0 for a
// back-reference to an empty text (which then "matches" maxCount times without moving).
std::int64_t TMyRegex::RegRepeat(std::ptrdiff_t operand, std::int64_t maxCount,
                                 std::ptrdiff_t& width) {
    width = 1;
    const char16_t* p = FInput;
    const std::int64_t limit = std::min<std::int64_t>(FInputEnd - p, maxCount);
    std::int64_t n = 0;
    const char16_t op = FProgram[std::size_t(operand)];
    switch (op) {
    case OP_ANY:
        n = limit;
        break;
    case OP_EXACTLY: {
        const char16_t ch = FProgram[std::size_t(operand + HeadSize + 2)];
        while (n < limit && p[n] == ch)
            ++n;
        break;
    }
    case OP_EXACTLYCI: {
        const char16_t ch = FProgram[std::size_t(operand + HeadSize + 2)];
        const char16_t other = RegexOtherCase(ch);
        while (n < limit && (p[n] == ch || p[n] == other))
            ++n;
        break;
    }
    case OP_ANYOF:
    case OP_ANYBUT:
    case OP_ANYOFCI:
    case OP_ANYBUTCI: {
        const auto& map = FClassMaps[FClassMapIndex[std::size_t(operand)]];
        while (n < limit) {
            const char16_t c = p[n];
            if (c < 256 ? !InMap(map, c) : !MatchClass(operand, c))
                break;
            ++n;
        }
        break;
    }
    case OP_ANYDIGIT:
        while (n < limit && RegexIsDigit(p[n]))
            ++n;
        break;
    case OP_ANYLETTER:
        while (n < limit && RegexIsWordChar(p[n]))
            ++n;
        break;
    case OP_ANYSPACE:
        while (n < limit && RegexIsSpace(p[n]))
            ++n;
        break;
    case OP_NOTDIGIT:
    case OP_NOTLETTER:
    case OP_NOTSPACE:
    case OP_ANYHORZSEP:
    case OP_NOTHORZSEP:
    case OP_ANYVERTSEP:
    case OP_NOTVERTSEP:
        while (n < limit && MatchOneChar(operand, p[n]))
            ++n;
        break;
    case OP_BSUBEXP:
    case OP_BSUBEXPCI: {
        const int n0 = FGroupMap[FProgram[std::size_t(operand + HeadSize)]];
        const char16_t* s = n0 >= 0 ? StartOf(FLevel, n0) : nullptr;
        const char16_t* e = n0 >= 0 ? EndOf(FLevel, n0) : nullptr;
        if (!s || !e || e < s)
            break;
        const std::ptrdiff_t len = e - s;
        if (len == 0) {
            width = 0;
            return maxCount;
        }
        width = len;
        const bool ci = op == OP_BSUBEXPCI;
        while (n < maxCount && FInputEnd - p >= len) {
            bool same = true;
            for (std::ptrdiff_t i = 0; i < len && same; ++i)
                same = p[i] == s[i] || (ci && p[i] == RegexOtherCase(s[i]));
            if (!same)
                break;
            p += len;
            ++n;
        }
        FInput = p;
        return n;
    }
    default:
        Fail(1000);
    }
    FInput = p + n;
    return n;
}

// ---- The recursive step ----

bool TMyRegex::MatchPrim(std::ptrdiff_t node) {
    TDepthGuard guard(*this);
    const char16_t* prog = FProgram.data();
    for (std::ptrdiff_t scan = node;;) {
        if (scan < 0)
            Fail(1002);
        const char16_t op = prog[scan];
        const std::ptrdiff_t next = NextNode(scan);
        switch (op) {
        case OP_END:
            return true;
        case OP_BOL:
            if (FInput != FInputStart)
                return false;
            break;
        case OP_EOL:
            if (FInput != FInputEnd)
                return false;
            break;
        case OP_EOL2: {
            const std::ptrdiff_t left = FInputEnd - FInput;
            if (!(left == 0 || (left == 1 && FInput[0] == '\n') ||
                  (left == 2 && FInput[0] == '\r' && FInput[1] == '\n')))
                return false;
            break;
        }
        case OP_BOLML: {
            bool ok;
            if (FInput == FInputStart)
                ok = true;
            else if (FInput - FInputStart >= 2 && FInput[-2] == '\n' && FInput[-1] == '\r')
                ok = true;
            else if (FInput < FInputEnd && FInput[-1] == '\n' && FInput[0] == '\r')
                ok = false;
            else
                ok = RegexIsVertSep(FInput[-1]);
            if (!ok)
                return false;
            break;
        }
        case OP_EOLML: {
            bool ok;
            if (FInput == FInputEnd)
                ok = true;
            else if (FInputEnd - FInput >= 2 && FInput[0] == '\n' && FInput[1] == '\r')
                ok = true;
            else if (FInput > FInputStart && FInput[-1] == '\n' && FInput[0] == '\r')
                ok = false;
            else
                ok = RegexIsVertSep(FInput[0]);
            if (!ok)
                return false;
            break;
        }
        case OP_ANY:
            if (FInput >= FInputEnd)
                return false;
            ++FInput;
            break;
        case OP_ANYML:
            if (FInput >= FInputEnd || RegexIsVertSep(*FInput))
                return false;
            ++FInput;
            break;
        case OP_ANYDIGIT:
        case OP_NOTDIGIT:
        case OP_ANYLETTER:
        case OP_NOTLETTER:
        case OP_ANYSPACE:
        case OP_NOTSPACE:
        case OP_ANYHORZSEP:
        case OP_NOTHORZSEP:
        case OP_ANYVERTSEP:
        case OP_NOTVERTSEP:
        case OP_ANYOF:
        case OP_ANYBUT:
        case OP_ANYOFCI:
        case OP_ANYBUTCI:
            if (FInput >= FInputEnd || !MatchOneChar(scan, *FInput))
                return false;
            ++FInput;
            break;
        case OP_EXACTLY: {
            const std::ptrdiff_t len = ReadInt32(scan + HeadSize);
            const char16_t* lit = prog + scan + HeadSize + 2;
            if (FInputEnd - FInput < len)
                return false;
            for (std::ptrdiff_t i = 0; i < len; ++i)
                if (FInput[i] != lit[i])
                    return false;
            FInput += len;
            break;
        }
        case OP_EXACTLYCI: {
            const std::ptrdiff_t len = ReadInt32(scan + HeadSize);
            const char16_t* lit = prog + scan + HeadSize + 2;
            if (FInputEnd - FInput < len)
                return false;
            for (std::ptrdiff_t i = 0; i < len; ++i)
                if (FInput[i] != lit[i] && FInput[i] != RegexOtherCase(lit[i]))
                    return false;
            FInput += len;
            break;
        }
        case OP_BSUBEXP:
        case OP_BSUBEXPCI: {
            const int n = FGroupMap[prog[scan + HeadSize]];
            if (n < 0)
                return false;
            const char16_t* s = StartOf(FLevel, n);
            const char16_t* e = EndOf(FLevel, n);
            if (!s || !e || e < s)
                return false;
            const std::ptrdiff_t len = e - s;
            if (FInputEnd - FInput < len)
                return false;
            for (std::ptrdiff_t i = 0; i < len; ++i)
                if (FInput[i] != s[i] && (op == OP_BSUBEXP || FInput[i] != RegexOtherCase(s[i])))
                    return false;
            FInput += len;
            break;
        }
        case OP_BOUND:
        case OP_NOTBOUND: {
            const bool before = FInput > FInputStart && RegexIsWordChar(FInput[-1]);
            const bool after = FInput < FInputEnd && RegexIsWordChar(FInput[0]);
            if ((before == after) == (op == OP_BOUND))
                return false;
            break;
        }
        case OP_NOTHING:
            break;
        case OP_COMMENT:
            // The negative lookbehind, tested where it stands (the start of its alternative).
            if (scan == FNegLookbehindNode && NegLookbehindFound())
                return false;
            break;
        case OP_BACK: {
            // An iteration that matched nothing would repeat for ever: it is kept, and the loop
            // is left.
            const TBackEntry* begun = nullptr;
            for (auto it = FBackStack.rbegin(); it != FBackStack.rend() && !begun; ++it)
                if (it->Node == scan && it->Level == FLevel)
                    begun = &*it;
            if (begun && begun->Input == FInput) {
                scan = FLoopLinks[std::size_t(scan)];
                continue;
            }
            break;
        }
        case OP_BRANCH: {
            if (next < 0 || prog[next] != OP_BRANCH) {
                scan += HeadSize;
                continue;
            }
            if (FLoopLinks[std::size_t(scan)] >= 0)
                FBackStack.push_back({FLoopLinks[std::size_t(scan)], FLevel, FInput});
            const char16_t* save = FInput;
            for (std::ptrdiff_t br = scan; br >= 0 && prog[br] == OP_BRANCH; br = NextNode(br)) {
                const std::ptrdiff_t first = br + HeadSize;
                if (prog[first] == OP_EXACTLY) {
                    // A leading literal is compared here, once; the alternative goes on after
                    // it.
                    const std::ptrdiff_t len = ReadInt32(first + HeadSize);
                    const char16_t* lit = prog + first + HeadSize + 2;
                    if (FInputEnd - FInput < len)
                        continue;
                    std::ptrdiff_t i = 0;
                    while (i < len && FInput[i] == lit[i])
                        ++i;
                    if (i < len)
                        continue;
                    FInput += len;
                    if (MatchPrim(NextNode(first)))
                        return true;
                } else if (MayStartHere(first) && MatchPrim(first)) {
                    return true;
                }
                FInput = save;
            }
            return false;
        }
        case OP_STAR:
        case OP_PLUS:
        case OP_BRACES:
        case OP_STARNG:
        case OP_PLUSNG:
        case OP_BRACESNG:
        case OP_STAR_POSS:
        case OP_PLUS_POSS:
        case OP_BRACES_POSS:
            return MatchStarLike(scan, next);
        case OP_LOOPENTRY:
        case OP_LOOP:
        case OP_LOOPNG:
            return MatchLoop(scan, next);
        case OP_RECURSION:
            if (FLevel >= LevelCount - 1 || !MatchSubRun(1, -1, FLevel + 1))
                return false;
            break;
        default:
            if (op > OP_OPEN && op < OP_OPEN + GroupCount) {
                const int n = op - OP_OPEN;
                if (FNegLookahead && n == FLookaheadBracket) {
                    // Inverted: success where the text does not follow, as an empty group.
                    const char16_t* save = FInput;
                    const char16_t* oldStart = StartOf(FLevel, n);
                    const char16_t* oldEnd = EndOf(FLevel, n);
                    OpenedAt(FLevel, n) = save;
                    const bool found = MatchPrim(next);
                    FInput = save;
                    if (found) {
                        StartOf(FLevel, n) = oldStart;
                        EndOf(FLevel, n) = oldEnd;
                        return false;
                    }
                    StartOf(FLevel, n) = EndOf(FLevel, n) = save;
                    return true;
                }
                if (FLoopLinks[std::size_t(scan)] >= 0)
                    FBackStack.push_back({FLoopLinks[std::size_t(scan)], FLevel, FInput});
                if (FBracketAtomic[n])
                    return MatchAtomic(n, next);
                const char16_t*& opened = OpenedAt(FLevel, n);
                const char16_t* oldOpened = opened;
                opened = FInput;
                if (MatchPrim(next))
                    return true;
                opened = oldOpened;
                return false;
            }
            if (op > OP_CLOSE && op < OP_CLOSE + GroupCount) {
                const int n = op - OP_CLOSE;
                const char16_t*& start = StartOf(FLevel, n);
                const char16_t*& end = EndOf(FLevel, n);
                const char16_t* oldStart = start;
                const char16_t* oldEnd = end;
                start = OpenedAt(FLevel, n);
                end = FInput;
                if (FReturnAtClose[std::size_t(FLevel) * GroupCount + n])
                    return true;
                if (MatchPrim(next))
                    return true;
                start = oldStart;
                end = oldEnd;
                return false;
            }
            if (op > OP_SUBCALL && op < OP_SUBCALL + GroupCount) {
                const int n = FGroupMap[op - OP_SUBCALL];
                if (n < 0 || FBracketOpen[n] < 0 || FLevel >= LevelCount - 1 ||
                    !MatchSubRun(FBracketOpen[n], n, FLevel + 1))
                    return false;
                break;
            }
            Fail(1001);
        }
        scan = next;
    }
}

// An atomic group: matched once up to its close, after which no other way through it is tried.
// Its close returns here, past the nodes inside that would give back their groups on failure,
// so the bounds of every bracket inside are given back here.
bool TMyRegex::MatchAtomic(int n, std::ptrdiff_t next) {
    const std::size_t base = std::size_t(FLevel) * GroupCount;
    const std::size_t count = std::size_t(FBracketLast[n] - n + 1);
    std::array<const char16_t*, GroupCount> starts, ends;
    std::copy_n(FStarts.begin() + std::ptrdiff_t(base + n), count, starts.begin());
    std::copy_n(FEnds.begin() + std::ptrdiff_t(base + n), count, ends.begin());
    OpenedAt(FLevel, n) = FInput;
    std::uint8_t& mark = FReturnAtClose[base + std::size_t(n)];
    const std::uint8_t oldMark = mark;
    const TLoopStack loop = FLoop;
    mark = 1;
    const bool ok = MatchPrim(next);
    mark = oldMark;
    FLoop = loop;
    // Run as a subroutine: the caller goes on after the close.
    if (ok && oldMark)
        return true;
    if (ok && MatchPrim(NextNode(FBracketClose[n])))
        return true;
    std::copy_n(starts.begin(), count, FStarts.begin() + std::ptrdiff_t(base + n));
    std::copy_n(ends.begin(), count, FEnds.begin() + std::ptrdiff_t(base + n));
    return false;
}

// Runs from start one level deeper until the closing node of bracket (or, for the whole
// expression, END) and comes back; the deeper level starts with the current group bounds.
bool TMyRegex::MatchSubRun(std::ptrdiff_t start, int bracket, int level) {
    if (level >= FLevelsUsed)
        FLevelsUsed = level + 1;
    const auto from = std::ptrdiff_t(FLevel) * GroupCount;
    const auto to = std::ptrdiff_t(level) * GroupCount;
    const auto count = std::ptrdiff_t(FBracketCount + 1);
    std::copy_n(FStarts.begin() + from, count, FStarts.begin() + to);
    std::copy_n(FEnds.begin() + from, count, FEnds.begin() + to);
    std::uint8_t* mark =
        bracket >= 0 ? &FReturnAtClose[std::size_t(level) * GroupCount + bracket] : nullptr;
    const std::uint8_t oldMark = mark ? *mark : 0;
    if (mark)
        *mark = 1;
    const TLoopStack loop = FLoop;
    const int oldLevel = FLevel;
    FLevel = level;
    const bool ok = MatchPrim(start);
    FLevel = oldLevel;
    FLoop = loop;
    if (mark)
        *mark = oldMark;
    return ok;
}

// The simple repeats: count the run once, then try the counts in the order of their kind.
bool TMyRegex::MatchStarLike(std::ptrdiff_t scan, std::ptrdiff_t next) {
    const char16_t op = FProgram[std::size_t(scan)];
    std::int64_t minCount = 0, maxCount = std::numeric_limits<std::int64_t>::max();
    std::ptrdiff_t operand = scan + HeadSize;
    bool greedy = false, lazy = false;
    switch (op) {
    case OP_STAR:
        greedy = true;
        break;
    case OP_PLUS:
        greedy = true;
        minCount = 1;
        break;
    case OP_STARNG:
        lazy = true;
        break;
    case OP_PLUSNG:
        lazy = true;
        minCount = 1;
        break;
    case OP_STAR_POSS:
        break;
    case OP_PLUS_POSS:
        minCount = 1;
        break;
    default:
        greedy = op == OP_BRACES;
        lazy = op == OP_BRACESNG;
        minCount = ReadInt32(scan + HeadSize);
        maxCount = ReadInt32(scan + HeadSize + 2);
        operand += 4;
        break;
    }
    // When a literal follows, only counts after which it comes are tried (its first character
    // when case is ignored).
    int nextChar = -1, nextOther = -1;
    const char16_t* literal = nullptr;
    std::ptrdiff_t literalLength = 0;
    if (next >= 0 && FProgram[std::size_t(next)] == OP_EXACTLY) {
        literal = FProgram.data() + next + HeadSize + 2;
        literalLength = ReadInt32(next + HeadSize);
        nextChar = nextOther = literal[0];
    } else if (next >= 0 && FProgram[std::size_t(next)] == OP_EXACTLYCI) {
        nextChar = FProgram[std::size_t(next + HeadSize + 2)];
        nextOther = RegexOtherCase(char16_t(nextChar));
    }
    auto nextFits = [&](const char16_t* at) {
        if (nextChar < 0)
            return true;
        if (at >= FInputEnd || (*at != nextChar && *at != nextOther))
            return false;
        if (!literal)
            return true;
        if (FInputEnd - at < literalLength)
            return false;
        for (std::ptrdiff_t i = 1; i < literalLength; ++i)
            if (at[i] != literal[i])
                return false;
        return true;
    };
    const char16_t* save = FInput;
    std::ptrdiff_t width = 1;
    std::int64_t count = RegRepeat(operand, maxCount, width);
    if (scan == FLeadNode && FLevel == 0)
        FLeadRunEnd = FInput;
    // Repetitions of an empty text all end at the same place: one try is enough.
    if (width == 0 && count >= minCount)
        count = minCount;
    // Inside the run stand only characters of the operand; when the literal that follows
    // cannot start with one of them, only the whole run is worth a try.
    if (width == 1 && count >= minCount && FRunEndsAtNext[std::size_t(scan)])
        minCount = count;
    if (greedy) {
        for (std::int64_t n = count; n >= minCount; --n) {
            FInput = save + n * width;
            if (nextFits(FInput) && MatchPrim(next))
                return true;
        }
        return false;
    }
    if (lazy) {
        for (std::int64_t n = minCount; n <= count; ++n) {
            FInput = save + n * width;
            if (nextFits(FInput) && MatchPrim(next))
                return true;
        }
        return false;
    }
    if (count < minCount)
        return false;
    FInput = save + count * width;
    return nextFits(FInput) && MatchPrim(next);
}

// The complex loops: LOOPENTRY pushes a counter, LOOP and LOOPNG decide between another pass
// of the body and the rest.
bool TMyRegex::MatchLoop(std::ptrdiff_t scan, std::ptrdiff_t next) {
    const char16_t op = FProgram[std::size_t(scan)];
    if (op == OP_LOOPENTRY) {
        if (FLoop.Index >= LoopStackSize)
            Fail(1014);
        const int idx = FLoop.Index++;
        FLoop.Count[idx] = 0;
        FLoop.PassStart[idx] = nullptr;
        const char16_t* save = FInput;
        const bool ok = MatchPrim(next);
        FLoop.Index = idx;
        if (!ok)
            FInput = save;
        return ok;
    }
    if (FLoop.Index <= 0)
        Fail(1015);
    const int idx = FLoop.Index - 1;
    const std::int32_t minCount = ReadInt32(scan + HeadSize);
    const std::int32_t maxCount = ReadInt32(scan + HeadSize + 2);
    const std::ptrdiff_t body = scan - std::ptrdiff_t(ReadInt64(scan + HeadSize + 4));
    // After a pass that matched nothing no further optional pass is made.
    const bool lastEmpty = FLoop.PassStart[idx] == FInput;
    auto pass = [&]() {
        const char16_t* save = FInput;
        const char16_t* oldStart = FLoop.PassStart[idx];
        ++FLoop.Count[idx];
        FLoop.PassStart[idx] = FInput;
        if (MatchPrim(body))
            return true;
        --FLoop.Count[idx];
        FLoop.PassStart[idx] = oldStart;
        FInput = save;
        return false;
    };
    auto rest = [&]() {
        const std::int32_t count = FLoop.Count[idx];
        const char16_t* passStart = FLoop.PassStart[idx];
        const char16_t* save = FInput;
        FLoop.Index = idx;
        if (MatchPrim(next))
            return true;
        FLoop.Index = idx + 1;
        FLoop.Count[idx] = count;
        FLoop.PassStart[idx] = passStart;
        FInput = save;
        return false;
    };
    if (FLoop.Count[idx] < minCount) {
        // Passes after one that matched nothing match nothing again; when there are more of
        // them than the nesting limit leaves room for, they are counted as done.
        const std::int64_t room = (MaxRecursionDepth - FRecursionDepth) / 4;
        if (!lastEmpty || minCount - FLoop.Count[idx] <= room)
            return pass();
        const std::int32_t count = FLoop.Count[idx];
        FLoop.Count[idx] = minCount;
        if (rest())
            return true;
        FLoop.Count[idx] = count;
        return false;
    }
    const bool more = FLoop.Count[idx] < maxCount && !lastEmpty;
    if (op == OP_LOOP)
        return (more && pass()) || rest();
    return rest() || (more && pass());
}
