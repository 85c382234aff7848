/*
 * Works on raw page bytes by offset, without a tree. Script removal first runs the comment repair,
 * then walks the text once, overwriting what has to go and dropping those bytes at the end.
 * Attribute lookup has two layers: the page search finds where a tag begins and ends, then hands
 * that slice to the parser for a single tag, whose positions count from the slice and not from the
 * page. The base address is built on the page search. Offsets are 0-based inside and become
 * 1-based only when they are handed out.
 */
#include "markup/myhtmlscan.h"

#include "util/mytool_strings.h"
#include "util/mytool_url.h"

namespace {

constexpr char RemovedMark = 8; // a byte to be removed: backspace

bool Holds(std::string_view text, std::string_view sub) {
    return text.find(sub) != std::string_view::npos;
}

// Whether the text holds the upper-case needle, ASCII letter case ignored, without a copy.
bool HoldsIgnoringCase(std::string_view text, std::string_view upperNeedle) {
    if (upperNeedle.empty())
        return true;
    const char first = upperNeedle[0];
    // The needle's length is added to i and not subtracted from the text's, because the sizes are
    // unsigned: a text shorter than the needle would wrap around to a huge limit.
    for (std::size_t i = 0; i + upperNeedle.size() <= text.size(); ++i) {
        if (AsciiUpper(text[i]) != first)
            continue;
        std::size_t k = 1;
        while (k < upperNeedle.size() && AsciiUpper(text[i + k]) == upperNeedle[k])
            ++k;
        if (k == upperNeedle.size())
            return true;
    }
    return false;
}

bool IsTagBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of an attribute name.
bool IsAttributeNameChar(char c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '!' || c == '-' || c == ':' ||
           c == '[' || c == ']' || c == '_';
}

// The blanks of an attribute list: the bytes 1 to 32.
bool IsAttributeBlank(char c) {
    return c >= 1 && static_cast<unsigned char>(c) <= 32;
}

bool IsAbove32(char c) {
    // The cast makes the bytes of non-ASCII UTF-8 characters, 128 and up, count as value bytes
    // also where char is signed and they would be negative.
    return static_cast<unsigned char>(c) > 32;
}

// A plain comment ("<!--" not followed by "[") starts at i, with at least three bytes after i.
bool PlainCommentAt(std::string_view text, std::size_t i) {
    return i + 4 < text.size() + 1 && text.substr(i, 4) == "<!--" &&
           (i + 4 >= text.size() || text[i + 4] != '[');
}

// At i, with at least three bytes after it, "<!" is followed by "--" or "[".
bool CommentLikeAt(std::string_view text, std::size_t i) {
    return i + 3 < text.size() && text[i] == '<' && text[i + 1] == '!' &&
           ((text[i + 2] == '-' && text[i + 3] == '-') || text[i + 2] == '[');
}

// Overwriting keeps the length, so offsets taken earlier, such as the start of an open script or a
// remembered look-ahead, stay right; erasing would shift them.
void Mark(std::string& text, std::size_t from, std::size_t to) { // to inclusive
    for (std::size_t k = from; k <= to && k < text.size(); ++k)
        text[k] = RemovedMark;
}

std::size_t SkipAttributeBlanks(std::string_view text, std::size_t i) {
    while (i < text.size() && IsAttributeBlank(text[i]))
        ++i;
    return i;
}

} // namespace

// With the needle at 10 and 50, Find(3) searches and gives 10, Find(7) gives 10 from memory, and
// Find(11) searches again and gives 50. After a search that found nothing, no later start searches
// again. A start before the remembered one is searched afresh, so going back costs time but not
// correctness.
std::size_t TForwardSearch::Find(std::size_t from) {
    // A search from an earlier start that found nothing, or found something at or after from,
    // answers for this one too.
    if (FSearchedFrom != std::string_view::npos && from >= FSearchedFrom &&
        (FFound == std::string_view::npos || FFound >= from))
        return FFound;
    FSearchedFrom = from;
    FFound = from > FText.size() ? std::string_view::npos : FText.find(FNeedle, from);
    return FFound;
}

std::string NormalizeConditionalComments(std::string_view page) {
    // Every repair but the last has a "[" in what it looks for.
    if (page.find('[') == std::string_view::npos && !Holds(page, "</ "))
        return std::string(page);
    const std::string lower = AsciiLowerCase(page);
    std::string text(page);
    static constexpr std::pair<const char*, const char*> repairs[] = {
        {"<[endif]-->", "<![endif]-->"},
        {"<[endif] -->", "<![endif]-->"},
        {"<![endif] -->", "<![endif]-->"},
        {"<!--[ if", "<!--[if"},
    };
    // The test uses the lower-case copy of the unrepaired page. That holds for the whole loop,
    // since none of the replacements produces another spelling of the list.
    for (const auto& [from, to] : repairs)
        if (Holds(lower, from))
            text = ReplaceAll(text, from, to, true);
    // Every run of spaces after "</" goes, in one pass: the same as removing "</ " until none
    // is left.
    if (!Holds(text, "</ "))
        return text;
    // Only spaces are dropped here: "</  div>" becomes "</div>", while a TAB or line break after
    // the slash stays. StripScriptsAndComments skips those itself when it reads a tag name.
    std::string repaired;
    repaired.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        repaired += text[i];
        if (text[i] == '/' && i > 0 && text[i - 1] == '<')
            while (i + 1 < text.size() && text[i + 1] == ' ')
                ++i;
    }
    return repaired;
}

std::string StripScriptsAndComments(std::string_view page, bool keepNoscript) {
    std::string text = NormalizeConditionalComments(page);
    // The bytes to remove are overwritten with the mark as the scan goes, and the look-aheads
    // see the marks as the scan does; they look only beyond what has been marked.
    const std::string_view view = text;
    // Both look-aheads read through the view while the string below it changes. This works because
    // marking never changes the string's size; an insertion or erasure in the loop would leave the
    // view and the offsets wrong.
    TForwardSearch commentEnd(view, "-->");
    TForwardSearch tagEnd(view, ">");
    bool inScript = false, inNoscript = false, inStyle = false;
    std::size_t scriptStart = 0, noscriptStart = 0;
    const std::size_t n = text.size();
    for (std::size_t p = 0; p < n; ++p) {
        // Plain comments, one after the other.
        while (!inStyle && CommentLikeAt(text, p)) {
            if (!PlainCommentAt(text, p))
                break;
            // The search starts one byte after the "<", so the dashes of the opening may also
            // belong to the close: "<!-->" is a whole comment, with its end found at offset 2 and
            // its last byte at 4.
            const std::size_t end = commentEnd.Find(p + 1);
            if (end == std::string_view::npos)
                break;
            const std::size_t last = end + 2;
            // A comment that runs up to a conditional end, such as "<!--<![endif]-->", is kept,
            // because it closes a conditional block that is kept too. The scan moves past it
            // either way.
            if (!Holds(AsciiLowerCase(view.substr(p, last - p + 1)), "<![endif]-->"))
                Mark(text, p, last);
            p = last + 1;
        }
        if (p >= n)
            break;
        // A script tag that closes itself: "<script .../>".
        if (inScript && p > 0 && text[p - 1] == '/' && text[p] == '>' && p >= 2) {
            // Walks back from the "/>" to the nearest angle bracket. Only when that one opens a
            // script tag does the slash end the script; a "/>" in script code, as in a string with
            // "<br/>", leads to another tag and is ignored.
            std::size_t k = p - 2;
            while (k > 0 && text[k] != '<' && text[k] != '>')
                --k;
            if (text[k] == '<' && AsciiLowerCase(view.substr(k, 7)) == "<script") {
                Mark(text, scriptStart, p);
                inScript = false;
            }
        }
        if (text[p] != '<')
            continue;
        const std::size_t tagStart = p;
        std::size_t i = p + 1;
        while (i < n && IsTagBlank(text[i]))
            ++i;
        bool closing = false;
        if (i < n && text[i] == '/') {
            closing = true;
            ++i;
            while (i < n && IsTagBlank(text[i]))
                ++i;
        }
        // The three names that matter begin with "n" or "s", so other tags are left here before a
        // name is copied.
        if (i >= n || (AsciiLower(text[i]) != 'n' && AsciiLower(text[i]) != 's'))
            continue;
        const std::size_t nameStart = i;
        // The dash belongs to the name, so "<script-x" is read as "script-x" and does not start a
        // script.
        while (i < n && (IsAsciiLetter(text[i]) || text[i] == '!' || text[i] == '-'))
            ++i;
        const std::string name = AsciiLowerCase(view.substr(nameStart, i - nameStart));
        if (name == "script") {
            inStyle = false;
            inNoscript = false;
            // A second opening tag inside an open script leaves scriptStart alone, so the removal
            // reaches back to the first one. Nothing is marked before the end is seen, which is
            // why an unterminated script survives.
            if (!closing && !inScript) {
                inScript = true;
                scriptStart = tagStart;
            } else if (closing && inScript) {
                const std::size_t end = tagEnd.Find(i);
                // When the closing tag has no ">", the removal runs to the last byte of the page.
                Mark(text, scriptStart, end == std::string_view::npos ? n - 1 : end);
                inScript = false;
            }
        } else if (name == "noscript" && !keepNoscript) {
            inStyle = false;
            inScript = false;
            if (!closing) {
                inNoscript = true;
                noscriptStart = tagStart;
            } else if (inNoscript) {
                const std::size_t end = tagEnd.Find(i);
                Mark(text, noscriptStart, end == std::string_view::npos ? n - 1 : end);
                inNoscript = false;
            }
        } else if (name == "style") {
            inStyle = !closing;
        }
        // The name has at least one letter, so i is beyond the tag's "<" and the loop's own
        // increment lands on the first byte after the name.
        p = i - 1; // on after the name
    }
    return RemoveChar(text, RemovedMark);
}

std::string ParseTagAttribute(std::string_view tag, std::string_view name, std::int32_t& nameStart,
                              std::int32_t& attributeEnd, std::int32_t& valueStart,
                              std::int32_t& valueEnd) {
    // This return comes before the positions are reset, so the caller's values stay as they were.
    // The callers here start them at 0.
    if (tag.empty() || name.empty())
        return "";
    nameStart = attributeEnd = valueStart = valueEnd = 0;
    const std::size_t n = tag.size();
    std::size_t i = tag.find('<');
    if (i == std::string_view::npos)
        return "";
    ++i;
    i = SkipAttributeBlanks(tag, i);
    while (i < n && IsAttributeNameChar(tag[i]))
        ++i;
    i = SkipAttributeBlanks(tag, i);
    const std::string wanted = AsciiLowerCase(name);
    while (i < n && tag[i] != '>') {
        const std::size_t before = i;
        i = SkipAttributeBlanks(tag, i);
        const std::size_t start = i;
        while (i < n && IsAttributeNameChar(tag[i]))
            ++i;
        // The whole name is compared, so "data-id" does not answer for "id".
        const bool isWanted = i > start && AsciiLowerCase(tag.substr(start, i - start)) == wanted;
        i = SkipAttributeBlanks(tag, i);
        if (!isWanted) {
            if (i < n && tag[i] == '=') {
                i = SkipAttributeBlanks(tag, i + 1);
                if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                    // Another attribute's quoted value is jumped over as a whole, so in
                    // title="class=x" class=y the search for class gives "y".
                    const std::size_t close = tag.find(tag[i], i + 1);
                    i = close == std::string_view::npos ? n : close + 1;
                } else {
                    while (i < n && IsAbove32(tag[i]))
                        ++i;
                }
            } else {
                while (i < n && !IsAttributeNameChar(tag[i]))
                    ++i;
            }
        } else {
            nameStart = std::int32_t(start + 1);
            if (i >= n || tag[i] != '=') {
                // A name without "=" does not count and the search goes on: in "<input value
                // value=x>" the second one is found.
                nameStart = 0;
            } else {
                i = SkipAttributeBlanks(tag, i + 1);
                std::string value;
                if (i < n && (tag[i] == '"' || tag[i] == '\'')) {
                    const std::size_t close = tag.find(tag[i], i + 1);
                    const std::size_t last = close == std::string_view::npos ? n : close;
                    // For <a id="x"> the name starts at offset 3 and the quotes are at 6 and 8,
                    // which gives nameStart 4, valueStart 8, valueEnd 8 and attributeEnd 9.
                    valueStart = std::int32_t(i + 2);
                    valueEnd = std::int32_t(last);
                    // Without a closing quote the attribute ends with the text.
                    attributeEnd = std::int32_t(std::min(last + 1, n));
                    value = std::string(tag.substr(i + 1, last - (i + 1)));
                    i = last;
                } else {
                    const std::size_t first = i;
                    while (i < n && IsAbove32(tag[i]) && tag[i] != '>')
                        ++i;
                    valueStart = std::int32_t(first + 1);
                    valueEnd = attributeEnd = std::int32_t(i);
                    value = std::string(tag.substr(first, i - first));
                }
                // The positions describe the bytes in the tag, line breaks included, so the
                // returned value can be shorter than the range from valueStart to valueEnd.
                value = RemoveLineBreaks(value);
                if (!value.empty())
                    return value;
                // The name's start and the attribute's end stay set, which lets FindTagAttribute
                // tell an empty attribute from a missing one.
                valueStart = valueEnd = 0;
                return "";
            }
        }
        if (i == before) // every turn moves on
            ++i;
    }
    return "";
}

std::string GetTagAttributeValue(std::string_view tag, std::string_view name) {
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    return ParseTagAttribute(tag, name, a, b, c, d);
}

std::string FindTagAttribute(std::string_view page, std::string_view tagName,
                             std::string_view attributeName, std::int32_t& tagStart,
                             std::int32_t& tagEnd, std::int32_t& nameStart,
                             std::int32_t& attributeEnd, std::int32_t& valueStart,
                             std::int32_t& valueEnd) {
    tagStart = tagEnd = nameStart = attributeEnd = valueStart = valueEnd = 0;
    std::string tagWanted(tagName);
    if (tagWanted.empty() || tagWanted.front() != '<')
        tagWanted.insert(0, "<");
    const std::string upperTag = AsciiUpperCase(tagWanted);
    const std::string upperAttribute = AsciiUpperCase(attributeName);
    if (!HoldsIgnoringCase(page, upperTag))
        return "";
    // Matches found in this copy are used as offsets into the page, so the upper-casing must keep
    // every byte in its place.
    const std::string upperPage = AsciiUpperCase(page);
    const std::string assignment = upperAttribute + "=";
    // A page that assigns the attribute nowhere is given up before its tags are walked. The second
    // test is for blanks before the equals sign, as in "href = x".
    if (!Holds(upperPage, assignment) && !Holds(RemoveWhitespace(upperPage), assignment))
        return "";
    const std::size_t n = page.size();
    const bool anyTag = upperTag == "<";
    TForwardSearch doubleQuote(page, "\""), singleQuote(page, "'"), closeAngle(page, ">");
    std::size_t from = 0;
    while (true) {
        std::size_t start = upperPage.find(upperTag, from);
        while (!anyTag && start != std::string::npos) {
            const std::size_t after = start + upperTag.size();
            // Without a blank after the name it is another tag, as "<basefont" is for "<base", or
            // one with no attribute, as "<base>".
            if (after >= n || IsTagBlank(page[after]))
                break;
            start = upperPage.find(upperTag, start + 1);
        }
        if (start == std::string::npos)
            return "";
        // The tag ends at the first ">" outside quoted values; an unclosed quote ends it at the
        // first ">" after the quote, and a tag without end ends with the page.
        std::size_t end = n - 1;
        bool afterEquals = false;
        for (std::size_t k = start; k + 1 < n; ++k) {
            const char c = page[k];
            // A quote opens a value only after an equals sign, blanks between them allowed, so a
            // stray apostrophe elsewhere in the tag does not hide its ">". In <a title="x>y"
            // href=z> the first ">" is jumped over.
            if ((c == '"' || c == '\'') && afterEquals) {
                const std::size_t close = (c == '"' ? doubleQuote : singleQuote).Find(k + 1);
                if (close != std::string_view::npos) {
                    k = close;
                    afterEquals = false;
                    continue;
                }
                const std::size_t angle = closeAngle.Find(k + 1);
                if (angle != std::string_view::npos)
                    end = angle;
                break;
            }
            if (c == '>') {
                end = k;
                break;
            }
            if (!IsTagBlank(c))
                afterEquals = c == '=';
        }
        const std::string_view tag = page.substr(start, end - start + 1);
        std::int32_t s = 0, e = 0, vs = 0, ve = 0;
        const std::string value = ParseTagAttribute(tag, upperAttribute, s, e, vs, ve);
        // An attribute with an empty value passes this test and ends the search with an empty
        // result and its positions set. To get a place in the page, add tagStart - 1: a tag at 101
        // with nameStart 4 has the name at byte 104.
        if (s > 0 && s < e) {
            tagStart = std::int32_t(start + 1);
            tagEnd = std::int32_t(end + 1);
            nameStart = s;
            attributeEnd = e;
            valueStart = vs;
            valueEnd = ve;
            return value;
        }
        // The search resumes after the whole tag, so a "<" within one of its quoted values is not
        // taken for a tag.
        from = end + 1;
        if (from >= n)
            return "";
    }
}

std::string GetBaseHref(std::string_view page) {
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    std::string href =
        TrimText(ReplaceChar(FindTagAttribute(page, "<BASE", "HREF", a, b, c, d, e, f), '\\', '/'));
    // Backslashes were turned before this test, so a lone backslash counts as "/" and is returned
    // without being resolved.
    if (href.empty() || href == "/")
        return href;
    href = ResolveRelativeUrl(href);
    if (UrlHasFileName(href))
        href = ExtractUrlDir(href);
    return href;
}

bool IsSvgDocument(std::string_view text) {
    const std::string lower = TrimText(AsciiLowerCase(text));
    const bool opens =
        StartsWith(lower, "<svg") || (StartsWith(lower, "<?xml") && Holds(lower, "<svg"));
    // The closing tag is required too, so a text cut off before it is not taken for an SVG
    // document.
    return opens && Holds(lower, "</svg");
}

bool IsWebpFile(std::string_view content) {
    return SniffFileType(content) == ".webp";
}
