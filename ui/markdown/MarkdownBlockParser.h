#pragma once

#include "ui/markdown/MarkdownBlock.h"

namespace quorell {

// Turns one message text into its flat list of blocks. Pure and total: every
// text gives a list, possibly empty; malformed markup stays text.
namespace MarkdownBlockParser {

QList<MarkdownBlock> parse(const QString &text);

// The blocks of a text that may still grow at its end, as parse gives them,
// and how many of the first are final: no text appended can change them.
struct Growing
{
    QList<MarkdownBlock> blocks;
    qsizetype finalCount = 0;
    // Where the text after the final blocks starts; parsing it from there
    // gives the other blocks.
    qsizetype finalEnd = 0;
};
Growing parseGrowing(QStringView text);

} // namespace MarkdownBlockParser

} // namespace quorell
