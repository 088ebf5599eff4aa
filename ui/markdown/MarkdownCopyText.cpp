#include "ui/markdown/MarkdownCopyText.h"

#include <QtCore/QStringList>

namespace quorell {

// Paragraph text only until the copy writer lands.
QString markdownSource(const MarkdownBlock &block)
{
    if (const auto *paragraph = std::get_if<markdownblock::Paragraph>(&block.value))
        return paragraph->text;
    return {};
}

QString markdownCopyText(const QList<MarkdownBlock> &blocks)
{
    QStringList sources;
    for (const MarkdownBlock &block : blocks)
        sources.append(markdownSource(block));
    return sources.join(QStringLiteral("\n\n"));
}

} // namespace quorell
