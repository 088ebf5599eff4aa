#pragma once

#include "ui/message/RichMessageBubble.h"
#include "ui/message/RichMessageBubbleLinks.h"

#include <QtWidgets/QWidget>

class QLayout;
class QVBoxLayout;

namespace quorell {

// The children of a bubble that other views of the app draw: attachments,
// link previews, thread cards, the hover row, the menus, task creation, the
// provider setup card and the person's layout. Each is made and given its
// inputs here and only here; until its view exists it is a stand-in named
// for it that carries those inputs as properties of the same names.
namespace bubblechildren {

// The card that replaces an agent reply whose connection needs attention.
QWidget *makeProviderSetupCard();
void setProviderSetupCardInputs(QWidget &card, const RichMessageBubble::Inputs &inputs,
    std::function<void(QString url)> openDeepLink);

// The message's attachments against one side.
QWidget *makeAttachments(Qt::AlignmentFlag side);
void setAttachments(QWidget &view, const QList<FileAttachmentDetail> &attachments);

// Cards for the other threads an agent's reply links to; none for an
// intermediate message (no content).
QWidget *makeThreadLinkCards();
void setThreadLinkContent(QWidget &view, const std::optional<QString> &content);

// The message time and the Reply button, shown while the pointer is over the
// bubble; keeps its own size and is placed by the form, outside its layout.
QWidget *makeHoverActionRow(QWidget &form);
void setHoverActionRowInputs(QWidget &row, const RichMessageBubble::Inputs &inputs, bool hovered);

// The right-click and context menus over the message surface, with the
// message time as their header.
QWidget *makeMessageMenuTarget(QWidget &surface);
void setMessageMenuTargetInputs(QWidget &target, const RichMessageBubble::Inputs &inputs);

// The review sheet and the result alert of task creation.
QWidget *makeTaskCreationPresentation(QWidget &form);
void setTaskCreationInputs(QWidget &presentation, const RichMessageBubble::Inputs &inputs);

// The person's row: the whole width, the stack at its top-trailing corner,
// at most 0.78 of the width wide.
QLayout *makePersonBubbleLayout(QWidget *stack);

// "h:mm AM": the message time of the menus' header.
std::optional<QString> messageTimeHeader(const MessageBubbleViewModel &message);

} // namespace bubblechildren

// The slot under a message for its link: a preview card, a prompt that loads
// one when asked (a new prompt for a new link), or nothing.
class MessageLinkSlot final : public QWidget
{
    Q_OBJECT

public:
    explicit MessageLinkSlot(QWidget *parent = nullptr);

    void setState(const MessageLinkState &state);
    // The card or prompt shown, if any.
    QWidget *shown() const { return m_shown; }

private:
    QVBoxLayout *m_layout;
    QWidget *m_shown{nullptr};
    MessageLinkState m_state;
};

} // namespace quorell
