#include "ui/message/RichMessageBubbleForm.h"

#include "base/text/Whitespace.h"
#include "ui/design/Typography.h"
#include "ui/markdown/MarkdownView.h"
#include "ui/message/RichMessageBubbleChildren.h"
#include "ui/message/RichMessageBubbleColumn.h"
#include "ui/message/RichMessageBubbleLabel.h"
#include "ui/message/StopLine.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kBubbleStackSpacing = 6;

// The card at the leading edge, keeping its own width; nothing else of the
// bubble applies.
class ProviderSetupForm final : public RichMessageBubbleForm
{
public:
    ProviderSetupForm()
        : m_card(bubblechildren::makeProviderSetupCard())
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(m_card, 0, Qt::AlignTop);
        row->addStretch(1);
    }

    void refresh(const RichMessageBubble &bubble) override
    {
        bubblechildren::setProviderSetupCardInputs(*m_card, bubble.inputs(),
            [open = bubble.environment().openDeepLink](const QString &url) {
                if (open)
                    open(url);
            });
    }

private:
    QWidget *m_card;
};

// A stop-line message is nothing but its line.
class StopLineForm final : public RichMessageBubbleForm
{
public:
    StopLineForm()
        : m_line(new StopLine)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_line);
    }

    void refresh(const RichMessageBubble &bubble) override
    {
        const RichMessageBubble::Inputs &inputs = bubble.inputs();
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
    return new RichMessageBubbleLabel(appFootnote(), ink, parent);
}

BubbleMessageText::BubbleMessageText(QWidget *parent)
    : QWidget(parent)
    , m_empty(new RichMessageBubbleLabel(appTitle3(), StoneColor::textSecondary))
    , m_markdown(new MarkdownView)
{
    setObjectName(QStringLiteral("BubbleMessageText"));
    setFont(appTitle3());
    m_empty->setObjectName(QStringLiteral("bubble-empty-text"));
    m_empty->setText(QStringLiteral("(empty)"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_empty);
    column->addWidget(m_markdown);
}

void BubbleMessageText::setMessage(const MessageBubbleViewModel &message)
{
    const bool empty = text::trimWhitespaceAndNewlines(message.content).isEmpty();
    m_empty->setVisible(empty);
    m_markdown->setVisible(!empty);
    if (!empty)
        m_markdown->setInputs(message.content, message.isStreaming, false);
}

bool BubbleMessageText::showsEmpty() const
{
    return !m_empty->isHidden();
}

MessageBubbleFormBase::MessageBubbleFormBase(Qt::AlignmentFlag side)
    : m_stack(new QWidget)
    , m_column(new RichMessageBubbleColumn(side, kBubbleStackSpacing))
    , m_attachments(bubblechildren::makeAttachments(side))
    , m_link(new MessageLinkSlot)
    , m_tasks(bubblechildren::makeTaskCreationPresentation(*this))
    , m_hoverRow(bubblechildren::makeHoverActionRow(*this))
{
    m_stack->setLayout(m_column);
    m_stack->installEventFilter(this);
}

void MessageBubbleFormBase::addToStack(QWidget *child)
{
    m_column->addWidget(child);
}

void MessageBubbleFormBase::setMessageSurface(QWidget &surface)
{
    m_menuTarget = bubblechildren::makeMessageMenuTarget(surface);
}

void MessageBubbleFormBase::refresh(const RichMessageBubble &bubble)
{
    refreshOwnParts(bubble);
    const RichMessageBubble::Inputs &inputs = bubble.inputs();
    const MessageBubbleViewModel &message = inputs.message;
    const bool hasAttachments = message.attachments && !message.attachments->isEmpty();
    m_attachments->setVisible(hasAttachments);
    if (hasAttachments)
        bubblechildren::setAttachments(*m_attachments, *message.attachments);
    m_link->setState(bubble.linkState());
    m_stack->setAccessibleName(message.accessibilityLabel());
    m_stack->setAccessibleDescription(message.accessibilityHint().value_or(QString()));
    if (m_menuTarget)
        bubblechildren::setMessageMenuTargetInputs(*m_menuTarget, inputs);
    bubblechildren::setTaskCreationInputs(*m_tasks, inputs);
    bubblechildren::setHoverActionRowInputs(*m_hoverRow, inputs, bubble.isHovered());
    placeHoverRow();
}

bool MessageBubbleFormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeHoverRow();
    return RichMessageBubbleForm::eventFilter(watched, event);
}

void MessageBubbleFormBase::placeHoverRow()
{
    m_hoverRow->move(hoverRowPosition(m_hoverRow->size()));
}

RichMessageBubbleForm *makeRichMessageBubbleForm(RichMessageBubble::Form form)
{
    switch (form) {
    case RichMessageBubble::Form::providerSetup:
        return new ProviderSetupForm;
    case RichMessageBubble::Form::stopLine:
        return new StopLineForm;
    case RichMessageBubble::Form::person:
        return makePersonMessageForm();
    case RichMessageBubble::Form::agent:
        break;
    }
    return makeAgentReplyForm();
}

} // namespace quorell
