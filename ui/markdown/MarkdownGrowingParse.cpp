#include "ui/markdown/MarkdownGrowingParse.h"

#include "ui/markdown/MarkdownBlockParser.h"

namespace quorell {

const QList<MarkdownBlock> &MarkdownGrowingParse::update(const QString &text)
{
    // The final blocks stand as long as the text they were parsed from does.
    if (!QStringView(text).startsWith(QStringView(m_text).first(m_finalEnd))) {
        m_finalCount = 0;
        m_finalEnd = 0;
    }
    m_kept = m_finalCount;
    m_blocks.resize(m_finalCount);
    MarkdownBlockParser::Growing tail = MarkdownBlockParser::parseGrowing(QStringView(text).sliced(m_finalEnd));
    m_blocks.append(std::move(tail.blocks));
    m_finalCount += tail.finalCount;
    m_finalEnd += tail.finalEnd;
    m_text = text;
    return m_blocks;
}

} // namespace quorell
