// Highlighted terms of the editor control: markups that each hold a list of terms and the
// colours and font style their matches are drawn in, and the manager that lays them over a line.
// Terms match ignoring ASCII letter case, anywhere in a line; of overlapping matches of one
// markup the longest wins (the earlier of equal ones), and a later markup lies on top of an
// earlier one. A markup finds all its terms in one pass over a line, however many it has.
// Portable; the control paints the spans.
#pragma once
#include "platform/graphics.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How a markup's matches look: clNone keeps the editor's colour.
struct TSynSelectedColor {
    TColor Foreground = clNone;
    TColor Background = clNone;
    TFontStyles Style;
};

struct TTermMatch {
    int Start = 0, Length = 0;
    friend bool operator==(const TTermMatch&, const TTermMatch&) = default;
};

// Finds any of a set of terms in a text in one pass (a trie with failure links over the
// lower-cased bytes).
class TTermMatcher {
public:
    void Build(const std::vector<std::string>& terms);
    // Every match, in order of its end.
    std::vector<TTermMatch> FindAll(std::string_view text) const;

private:
    struct TNode {
        // Children by lower-cased byte; few per node, so a short list.
        std::vector<std::pair<unsigned char, int>> Children;
        int Fail = 0;
        int Length = 0;  // of the term ending here, 0 for none
        int Output = -1; // the nearest node on the failure chain that ends a term
    };
    int Child(int node, unsigned char c) const;
    std::vector<TNode> FNodes;
};

// Of a markup's matches, the ones it shows: longest first, none overlapping another shown one.
std::vector<TTermMatch> ResolveOverlaps(std::vector<TTermMatch> matches);

class TSynSearchTermList {
public:
    int Count() const { return static_cast<int>(FTerms.size()); }
    const std::string& operator[](int i) const { return FTerms[std::size_t(i)]; }
    bool Contains(std::string_view term) const;
    // Adds a term unless the list has it already (compared exactly); an empty one is ignored.
    void Add(std::string_view term);
    void Clear();
    const std::vector<std::string>& Items() const { return FTerms; }
    // Grows on every change, so a matcher knows when to build again.
    unsigned Version() const { return FVersion; }

private:
    std::vector<std::string> FTerms;
    unsigned FVersion = 0;
};

class TSynEditMarkupHighlightAllMulti {
public:
    TSynSearchTermList& Terms() { return FTerms; }
    const TSynSearchTermList& Terms() const { return FTerms; }
    TSynSelectedColor& MarkupInfo() { return FInfo; }
    const TSynSelectedColor& MarkupInfo() const { return FInfo; }
    // The shown matches of the terms in a line.
    std::vector<TTermMatch> Matches(std::string_view line) const;

private:
    TSynSearchTermList FTerms;
    TSynSelectedColor FInfo;
    mutable TTermMatcher FMatcher;
    mutable unsigned FBuiltVersion = ~0u;
};

// A piece of a line in one look: the markup that lies on top there, or none (-1).
struct TMarkupSpan {
    int Start = 0, Length = 0;
    int Markup = -1;
    friend bool operator==(const TMarkupSpan&, const TMarkupSpan&) = default;
};

class TSynEditMarkupManager {
public:
    // The manager keeps the markup until RemoveMarkup or its own end.
    TSynEditMarkupHighlightAllMulti* AddMarkup(std::unique_ptr<TSynEditMarkupHighlightAllMulti> m);
    void RemoveMarkup(TSynEditMarkupHighlightAllMulti* markup);
    int Count() const { return static_cast<int>(FMarkups.size()); }
    TSynEditMarkupHighlightAllMulti& Markup(int index) { return *FMarkups[std::size_t(index)]; }
    const TSynEditMarkupHighlightAllMulti& Markup(int index) const {
        return *FMarkups[std::size_t(index)];
    }
    // The line cut into spans that cover it whole, each with the markup on top (index into
    // the manager), later markups over earlier ones.
    std::vector<TMarkupSpan> Spans(std::string_view line) const;

private:
    std::vector<std::unique_ptr<TSynEditMarkupHighlightAllMulti>> FMarkups;
};
