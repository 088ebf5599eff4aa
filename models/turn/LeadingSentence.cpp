#include "models/turn/LeadingSentence.h"

#include "base/text/Whitespace.h"

#include <QtCore/QTextBoundaryFinder>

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

} // namespace

std::optional<QString> leadingSentence(QStringView text)
{
    const QString whole = text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, whole);
    // Qt reports the line breaks before a text's first sentence as a segment
    // of their own; they are no sentence. Each segment is checked once, as the
    // blank prefix grows, so the walk stays linear.
    qsizetype end = 0;
    for (qsizetype start = 0; (end = finder.toNextBoundary()) > 0 && text::isBlank(text.sliced(start, end - start));)
        start = end;
    if (end <= 0)
        return std::nullopt;
    // A text of one sentence has no leading sentence.
    if (text::isBlank(text.mid(end)))
        return std::nullopt;

    const QString sentence = text::collapsedWhitespace(text.first(end));
    QStringView core(sentence);
    while (!core.isEmpty() && isClosingMark(core.front()))
        core = core.mid(1);
    while (!core.isEmpty() && isClosingMark(core.back()))
        core.chop(1);
    if (core.isEmpty() || !isSentenceEnd(core.back()))
        return std::nullopt;
    return sentence;
}

} // namespace quorell
