/*
 * Builds the forms a bubble can take and refreshes them from its inputs.
 * makeRichMessageBubbleForm() picks the form; the setup card and the stop line are complete here,
 * while person and agent messages come from their own factories and share MessageBubbleFormBase.
 * That base wires up the stack, attachments, link slot, menus and hover row, and the subclass puts
 * the children into the stack. On a refresh the subclass updates its own parts first, then the
 * base updates the shared ones and places the hover row last.
 */
#include "ui/message/RichMessageBubbleForm.h"

#include "base/text/Whitespace.h"
#include "ui/design/Typography.h"
#include "ui/markdown/MarkdownView.h"
#include "ui/message/MessageAction.h"
#include "ui/message/MessageActionAccessibility.h"
#include "ui/message/MessageActionRow.h"
#include "ui/message/MessageMenu.h"
#include "ui/message/RichMessageBubbleChildren.h"
#include "ui/message/RichMessageBubbleColumn.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "ui/message/StopLine.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kBubbleStackSpacing = 6;

// The card across the bubble's width, its content at the leading edge;
// nothing else of the bubble applies.
class ProviderSetupForm final : public RichMessageBubbleForm
{
public:
    // The card is made without a parent; adding it to the row makes it a child of this form, which
    // then owns it.
    explicit ProviderSetupForm(RichMessageBubble &bubble)
        : RichMessageBubbleForm(&bubble)
        , m_card(bubblechildren::makeProviderSetupCard(bubble.environment().services.providerSetup))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_card, 1, Qt::AlignTop);
    }

    void refresh(RichMessageBubble &bubble) override
    {
        // The handler keeps its own copy of openDeepLink, so it does not reach back into the
        // bubble when a link is opened. With no opener set, the link is ignored.
        bubblechildren::setProviderSetupCardInputs(*m_card, bubble.inputs(),
            [open = bubble.environment().openDeepLink](const QString &url) {
                if (open)
                    open(url);
            });
    }

private:
    ProviderSetupCard *m_card;
};

// A stop-line message is nothing but its line.
class StopLineForm final : public RichMessageBubbleForm
{
public:
    explicit StopLineForm(QWidget *parent)
        : RichMessageBubbleForm(parent)
        , m_line(new StopLine(this))
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_line);
    }

    void refresh(RichMessageBubble &bubble) override
    {
        const RichMessageBubble::Inputs &inputs = bubble.inputs();
        // Stays empty unless the message has a receipt and the host can open a trace; StopLine
        // then hides its Details link. The turn id is copied into the handler, so a later click
        // does not depend on these inputs still being there.
        std::function<void()> onDetails;
        if (inputs.message.receipt && inputs.onOpenTrace)
            onDetails = [open = inputs.onOpenTrace, turnId = inputs.message.receipt->turnId] { open(turnId); };
        m_line->setInputs(inputs.message.content, std::move(onDetails));
    }

private:
    StopLine *m_line;
};

} // namespace

QLabel *bubbleFootnoteLabel(StoneColor ink, QWidget *parent)
{
    return timelineRowLabel(appFootnote(parent), ink, parent);
}

BubbleMessageText::BubbleMessageText(QWidget *parent)
    : QWidget(parent)
    , m_empty(timelineRowLabel(appTitle3(this), StoneColor::textSecondary, this))
    , m_markdown(new MarkdownView(this))
{
    setObjectName(QStringLiteral("BubbleMessageText"));
    setFont(appTitle3(this));
    m_empty->setObjectName(QStringLiteral("bubble-empty-text"));
    m_empty->setText(QStringLiteral("(empty)"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_empty);
    column->addWidget(m_markdown);
}

// Shows exactly one of the two children. Content such as " \n" counts as blank and gives
// "(empty)"; the markdown view is then only hidden and not given the blank text.
void BubbleMessageText::setMessage(const MessageBubbleViewModel &message)
{
    const bool empty = text::isBlank(message.content);
    m_empty->setVisible(empty);
    m_markdown->setVisible(!empty);
    if (!empty)
        m_markdown->setInputs(message.content, message.isStreaming, false);
}

bool BubbleMessageText::showsEmpty() const
{
    // isHidden() reports the label's own state. isVisible() would also be false while a parent is
    // not shown yet, so it could not answer this before the bubble is on screen.
    return !m_empty->isHidden();
}

// The attachments and the link slot have no parent yet: the subclass must pass them to
// addToStack(), which makes them children of the stack. The hover row belongs to the form and
// stays outside the column, so it takes no room among the children.
MessageBubbleFormBase::MessageBubbleFormBase(Qt::AlignmentFlag side, RichMessageBubble &bubble)
    : RichMessageBubbleForm(&bubble)
    , m_stack(new QWidget(this))
    , m_column(new RichMessageBubbleColumn(side, kBubbleStackSpacing))
    , m_attachments(new MessageAttachmentsSlot(side, bubble.environment().services.media))
    , m_link(new MessageLinkSlot(bubble.environment().services.linkPreviews, bubble.environment().services.openWebLink))
    , m_hoverRow(new MessageActionRow(this))
{
    m_stack->setLayout(m_column);
    // The stack's moves and resizes come to eventFilter(), which keeps the hover row beside it.
    m_stack->installEventFilter(this);
    // Before anything asks the stack for its accessible interface.
    setMessageReplyAccessibilityAction(*m_stack, {});
}

void MessageBubbleFormBase::addToStack(QWidget *child)
{
    m_column->addWidget(child);
}

// Called by the subclass, once its surface exists. Until then m_menuTarget is null and refresh()
// leaves out the menu part.
void MessageBubbleFormBase::setMessageSurface(QWidget &surface, MessageSelectionCopier &copier)
{
    m_menuTarget = new MessageMenuTarget(surface, copier);
}

void MessageBubbleFormBase::refresh(RichMessageBubble &bubble)
{
    // The subclass goes first, so its texts and visibility are up to date before the hover row is
    // placed against the stack.
    refreshOwnParts(bubble);
    const RichMessageBubble::Inputs &inputs = bubble.inputs();
    const MessageBubbleViewModel &message = inputs.message;
    // A missing list is passed on as an empty one, which clears attachments shown before.
    m_attachments->setAttachments(message.attachments.value_or(QList<FileAttachmentDetail>()));
    m_link->setState(bubble.linkState());

    // Reply everywhere only under the same rule.
    const std::function<void()> onReply =
        canReply(message, bool(inputs.onReply)) ? inputs.onReply : std::function<void()>();
    setMessageReplyAccessibilityAction(*m_stack, onReply);
    setMessageBubbleAccessibleName(*m_stack, message);
    applyMessageBubbleAccessibilityHint(*m_stack, message.accessibilityHint());
    if (m_menuTarget) {
        m_menuTarget->setHeader(message.createdAt ? std::optional<QString>(messageTimeText(*message.createdAt))
                                                  : std::nullopt);
        m_menuTarget->setActions(messageActions(message, bubble.actionHandlers()));
    }
    m_hoverRow->setInputs(message.createdAt, onReply);
    m_hoverRow->setHovered(bubble.isHovered());
    // The size must be settled before placeHoverRow(), which reads it to work out the position.
    // raise() keeps the row above its siblings in the form.
    m_hoverRow->adjustSize();
    m_hoverRow->raise();
    placeHoverRow();
}

bool MessageBubbleFormBase::eventFilter(QObject *watched, QEvent *event)
{
    // Layout may move or resize the stack after refresh() has returned, so the row is placed again
    // here. The event itself is passed on and not consumed.
    if (watched == m_stack && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeHoverRow();
    return RichMessageBubbleForm::eventFilter(watched, event);
}

void MessageBubbleFormBase::placeHoverRow()
{
    m_hoverRow->move(hoverRowPosition(m_hoverRow->size()));
}

RichMessageBubbleForm *makeRichMessageBubbleForm(RichMessageBubble::Form form, RichMessageBubble &bubble)
{
    switch (form) {
    case RichMessageBubble::Form::providerSetup:
        return new ProviderSetupForm(bubble);
    case RichMessageBubble::Form::stopLine:
        return new StopLineForm(&bubble);
    case RichMessageBubble::Form::person:
        return makePersonMessageForm(bubble);
    case RichMessageBubble::Form::agent:
        // Leaves the switch for the return below it, so the function has a result on each path.
        break;
    }
    return makeAgentReplyForm(bubble);
}

} // namespace quorell
