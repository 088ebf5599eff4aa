#include "ui/markdown/MarkdownBlockParser.h"

namespace quorell {

// One paragraph until the block parser lands.
QList<MarkdownBlock> MarkdownBlockParser::parse(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return {MarkdownBlock{markdownblock::Paragraph{.text = text}}};
}

} // namespace quorell
