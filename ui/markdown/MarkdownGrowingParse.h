#pragma once

#include "ui/markdown/MarkdownBlock.h"

namespace quorell {

// The blocks of a text that grows at its end, as a streamed answer does.
// Each update parses again only from the last block that more text could
// still change; the blocks before it are final and kept. A text that does
// not extend the last one is parsed whole.
class MarkdownGrowingParse
{
public:
    // The blocks of text, exactly as MarkdownBlockParser::parse gives them.
    const QList<MarkdownBlock> &update(const QString &text);

    const QList<MarkdownBlock> &blocks() const { return m_blocks; }
    // How many leading blocks the last update kept from the one before.
    qsizetype keptCount() const { return m_kept; }

private:
    QString m_text;
    QList<MarkdownBlock> m_blocks;
    qsizetype m_finalCount = 0;
    qsizetype m_finalEnd = 0;
    qsizetype m_kept = 0;
};

} // namespace quorell
