#pragma once

#include "ui/markdown/StyledTextView.h"

namespace quorell {

// One inline markdown source as styled text, links in the accent colour. It
// sets no font of its own: it shows in the font of its surroundings.
class MarkdownInlineText final : public StyledTextView
{
    Q_OBJECT

public:
    // expandsVertically: the text always takes its whole height, never less.
    MarkdownInlineText(const QString &source, bool expandsVertically, QWidget *parent = nullptr);

    const QString &source() const { return m_source; }
    void setSource(const QString &source);

private:
    QString m_source;
};

} // namespace quorell
