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

    virtual void refresh(RichMessageBubble &bubble) = 0;
};

// The form's children reach the bubble's services and selection copier.
RichMessageBubbleForm *makeRichMessageBubbleForm(RichMessageBubble::Form form, RichMessageBubble &bubble);

class MessageActionRow;
class MessageAttachmentsSlot;
class MessageLinkSlot;
class MessageMenuTarget;
class RichMessageBubbleColumn;

// What a person's bubble and an agent's reply share: a stack against one
// side that is one accessibility element (with the Reply action and the
// hint), their attachments and link slot, the menus over the message surface
// and the hover row.
class MessageBubbleFormBase : public RichMessageBubbleForm
{
    Q_OBJECT

public:
    void refresh(RichMessageBubble &bubble) final;

protected:
    MessageBubbleFormBase(Qt::AlignmentFlag side, RichMessageBubble &bubble);

    virtual void refreshOwnParts(const RichMessageBubble &bubble) = 0;
    // Where the hover row goes, in this form's coordinates.
    virtual QPoint hoverRowPosition(const QSize &rowSize) const = 0;

    QWidget &stack() const { return *m_stack; }
    // The subclass adds the children in order; attachments and the link
    // slot are the base's.
    void addToStack(QWidget *child);
    MessageAttachmentsSlot *attachments() const { return m_attachments; }
    MessageLinkSlot *linkSlot() const { return m_link; }
    // The menus lie over the message's surface; they copy a selection made
    // inside it.
    void setMessageSurface(QWidget &surface, MessageSelectionCopier &copier);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeHoverRow();

    QWidget *m_stack;
    RichMessageBubbleColumn *m_column;
    MessageAttachmentsSlot *m_attachments;
    MessageLinkSlot *m_link;
    MessageMenuTarget *m_menuTarget{nullptr};
    MessageActionRow *m_hoverRow;
};
RichMessageBubbleForm *makePersonMessageForm(RichMessageBubble &bubble);
RichMessageBubbleForm *makeAgentReplyForm(RichMessageBubble &bubble);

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
