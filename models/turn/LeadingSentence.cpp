#include "models/turn/LeadingSentence.h"

#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace quorell {

namespace {

bool isClosingMark(QChar c)
{
    return c == u'"' || c == u'\u201D' || c == u'\u2019' || c == u')';
}

bool isSentenceEnd(QChar c)
{
    return QStringView(u".!?\u3002\uFF01\uFF1F").contains(c);
}

// Where the first sentence that is not blank ends, walking Qt's sentence
// boundaries. Qt reports the line breaks before a text's first sentence as a
// segment of their own; they are no sentence. Each segment is checked once,
// as the blank prefix grows, so the walk stays linear. Absent when no
// boundary ends one.
std::optional<qsizetype> firstSentenceEnd(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
    for (qsizetype start = 0, end = 0; (end = finder.toNextBoundary()) > 0; start = end) {
        if (!text::isBlank(QStringView(text).sliced(start, end - start)))
            return end;
    }
    return std::nullopt;
}

// firstSentenceEnd of every text that starts with prefix, when prefix alone
// settles it. Qt decides a boundary from what comes before it, except after
// a full stop, where it looks on through spaces, digits, closing marks and
// the like for the next letter, and breaks there unless that letter is lower
// case. Followed by a lower-case letter, every look that runs off the prefix
// finds no break, and with it none anywhere up to that letter: a boundary
// before the prefix's end is then before every such look, the same whatever
// follows.
std::optional<qsizetype> settledFirstSentenceEnd(QStringView prefix)
{
    const std::optional<qsizetype> end = firstSentenceEnd(prefix.toString() + u'a');
    return end && *end < prefix.size() ? end : std::nullopt;
}

// The end of text's first sentence, read from as short a prefix as settles
// it: a long answer's first sentence costs what the sentence does.
std::optional<qsizetype> boundedFirstSentenceEnd(QStringView text, qsizetype firstWindow)
{
    for (qsizetype window = std::max<qsizetype>(firstWindow, 1); window < text.size(); window *= 2) {
        // A surrogate pair is never cut: its halves alone are other characters.
        const qsizetype cut = text[window - 1].isHighSurrogate() ? window + 1 : window;
        if (cut >= text.size())
            break;
        if (const std::optional<qsizetype> end = settledFirstSentenceEnd(text.first(cut)))
            return end;
    }
    return firstSentenceEnd(text.toString());
}

} // namespace

namespace detail {

std::optional<QString> leadingSentence(QStringView text, qsizetype firstWindow)
{
    const std::optional<qsizetype> end = boundedFirstSentenceEnd(text, firstWindow);
    if (!end)
        return std::nullopt;
    // A text of one sentence has no leading sentence.
    if (text::isBlank(text.sliced(*end)))
        return std::nullopt;

    const QString sentence = text::collapsedWhitespace(text.first(*end));
    QStringView core(sentence);
    while (!core.isEmpty() && isClosingMark(core.front()))
        core = core.mid(1);
    while (!core.isEmpty() && isClosingMark(core.back()))
        core.chop(1);
    if (core.isEmpty() || !isSentenceEnd(core.back()))
        return std::nullopt;
    return sentence;
}

} // namespace detail

std::optional<QString> leadingSentence(QStringView text)
{
    return detail::leadingSentence(text, 256);
}

} // namespace quorell
