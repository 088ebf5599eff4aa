#pragma once

#include "ui/design/StonePalette.h"
#include "ui/message/RichMessageBubble.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace quorell {

class MarkdownView;

// One form of a bubble, built when the bubble takes that form and refreshed
// from the bubble's inputs and view state after every change.
class RichMessageBubbleForm : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void refresh(const RichMessageBubble &bubble) = 0;
};

RichMessageBubbleForm *makeRichMessageBubbleForm(RichMessageBubble::Form form);
RichMessageBubbleForm *makePersonMessageForm();
RichMessageBubbleForm *makeAgentReplyForm();

// The message's text in the title-3 font, its links in the accent colour:
// the markdown, or "(empty)" when nothing but white space is left.
class BubbleMessageText final : public QWidget
{
    Q_OBJECT

public:
    explicit BubbleMessageText(QWidget *parent = nullptr);

    void setMessage(const MessageBubbleViewModel &message);
    bool showsEmpty() const;

private:
    QLabel *m_empty;
    MarkdownView *m_markdown;
};

// A plain label in the footnote font and a stone colour that follows the
// appearance, wrapped only when its room is narrower than its text.
QLabel *bubbleFootnoteLabel(StoneColor ink, QWidget *parent = nullptr);

} // namespace quorell
