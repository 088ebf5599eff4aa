/*
 * Shows one inline markdown source as styled text, converting it on construction and again when
 * setSource brings a different one.
 */
#include "ui/markdown/MarkdownInlineText.h"

namespace quorell {

MarkdownInlineText::MarkdownInlineText(const QString &source, bool expandsVertically, QWidget *parent)
    : StyledTextView(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("MarkdownInlineText"));
    setSizePolicy(QSizePolicy::Preferred, expandsVertically ? QSizePolicy::Minimum : QSizePolicy::Preferred);
    setStyledText(inlineAttributedText(source, this));
}

void MarkdownInlineText::setSource(const QString &source)
{
    // An equal source returns early, so the text already set stays untouched.
    if (source == m_source)
        return;
    m_source = source;
    setStyledText(inlineAttributedText(source, this));
}

} // namespace quorell
