#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

// A styled stretch of parsed text, [start, end) in UTF-16 units of its text.
struct InlineSpan
{
    enum class Kind { emphasis, strong, code, link };

    Kind kind = Kind::emphasis;
    qsizetype start = 0;
    qsizetype end = 0;
    QString href; // a link's destination, escapes and character references decoded

    bool operator==(const InlineSpan &) const = default;
};

struct InlineMarkdown
{
    QString text;
    QList<InlineSpan> spans;
    // For each position 0 ... markdown.size() of the parsed source, where it
    // lies in text: a character the parser kept lands on its own position,
    // syntax it took out on the position of what follows it.
    QList<qsizetype> textOffsets;
};

// The run of backticks that starts at i, and where the same run occurs next
// after it (-1 when nowhere): a code span runs from i to the end of that
// closing run, else the run is text. The preparation cuts code spans off by
// this rule too, so what it leaves untouched the parser reads as code.
struct BacktickRun
{
    qsizetype length = 0;
    qsizetype closing = -1;
};
BacktickRun backtickRunAt(QStringView text, qsizetype i);

// Inline markdown alone, white space kept as written and block syntax ("#",
// "-", ">") left as text: backslash escapes, character references, code
// spans, "*" and "_" emphasis and strong emphasis, inline links and the alt
// text of inline images. Total and linear in the text's length: malformed
// markup stays text.
InlineMarkdown parseInlineMarkdown(QStringView markdown);

} // namespace quorell
