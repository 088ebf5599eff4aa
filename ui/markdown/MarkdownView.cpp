#include "ui/markdown/MarkdownView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// Plain wrapped text until the markdown view lands.
MarkdownView::MarkdownView(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("markdown-text"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
}

void MarkdownView::setInputs(const QString &text, bool isStreaming, bool compact)
{
    m_text = text;
    m_isStreaming = isStreaming;
    m_compact = compact;
    findChild<QLabel *>(QStringLiteral("markdown-text"))->setText(text);
}

} // namespace quorell
