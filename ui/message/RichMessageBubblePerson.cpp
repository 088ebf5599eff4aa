#include "ui/message/RichMessageBubbleForm.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/message/ReplyPreview.h"
#include "ui/message/RichMessageBubbleChildren.h"
#include "ui/message/RichMessageBubbleColumn.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace quorell {

namespace {

constexpr int kPersonSpacing = 6;
constexpr int kPersonPaddingX = 13;
constexpr int kPersonPaddingY = 9;
constexpr qreal kPersonRadius = 14;
constexpr int kPersonHoverGap = 8;

// The filled, rounded bubble around a person's message text.
class PersonBubbleSurface final : public QWidget
{
public:
    PersonBubbleSurface()
        : m_text(new BubbleMessageText)
    {
        setObjectName(QStringLiteral("person-bubble"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(kPersonPaddingX, kPersonPaddingY, kPersonPaddingX, kPersonPaddingY);
        column->addWidget(m_text);
    }

    BubbleMessageText &text() const { return *m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(QRectF(rect()), kPersonRadius), stoneColor(StoneColor::bubble, *this));
    }

private:
    BubbleMessageText *m_text;
};

class PersonMessageForm final : public RichMessageBubbleForm
{
public:
    PersonMessageForm()
        : m_stack(new QWidget)
        , m_sender(bubbleFootnoteLabel(StoneColor::textTertiary))
        , m_slack(bubbleFootnoteLabel(StoneColor::textTertiary))
        , m_preview(new ReplyPreview)
        , m_surface(new PersonBubbleSurface)
        , m_attachments(bubblechildren::makeAttachments(Qt::AlignRight))
        , m_link(new MessageLinkSlot)
        , m_sentIntoRun(bubbleFootnoteLabel(StoneColor::textTertiary))
        , m_menuTarget(bubblechildren::makeMessageMenuTarget(*m_surface))
        , m_tasks(bubblechildren::makeTaskCreationPresentation(*this))
    {
        setObjectName(QStringLiteral("PersonMessageForm"));
        m_stack->setObjectName(QStringLiteral("person-message-stack"));
        m_sender->setObjectName(QStringLiteral("sender-line"));
        m_slack->setObjectName(QStringLiteral("from-slack"));
        m_slack->setText(QStringLiteral("From Slack"));
        // The accessibility label says it instead.
        hideFromAccessibility(*m_slack);
        m_sentIntoRun->setObjectName(QStringLiteral("sent-into-run"));
        m_sentIntoRun->setWordWrap(true);
        m_sentIntoRun->setAlignment(Qt::AlignRight | Qt::AlignTop);
        hideFromAccessibility(*m_sentIntoRun);

        auto *column = new RichMessageBubbleColumn(Qt::AlignRight, kPersonSpacing);
        m_stack->setLayout(column);
        for (QWidget *child : std::initializer_list<QWidget *>{
                 m_sender, m_slack, m_preview, m_surface, m_attachments, m_link, m_sentIntoRun})
            column->addWidget(child);
        setLayout(bubblechildren::makePersonBubbleLayout(m_stack));
        m_hoverRow = bubblechildren::makeHoverActionRow(*this);
        m_stack->installEventFilter(this);
    }

    void refresh(const RichMessageBubble &bubble) override
    {
        const RichMessageBubble::Inputs &inputs = bubble.inputs();
        const MessageBubbleViewModel &message = inputs.message;
        m_sender->setVisible(message.senderName.has_value());
        m_sender->setText(message.senderName.value_or(QString()));
        m_slack->setVisible(message.isFromSlack);
        m_preview->setVisible(inputs.parentPreview.has_value());
        m_preview->setText(inputs.parentPreview.value_or(QString()));
        m_surface->text().setMessage(message);
        const bool hasAttachments = message.attachments && !message.attachments->isEmpty();
        m_attachments->setVisible(hasAttachments);
        if (hasAttachments)
            bubblechildren::setAttachments(*m_attachments, *message.attachments);
        m_link->setState(bubble.linkState());
        m_sentIntoRun->setVisible(message.sentIntoRunAgentName.has_value());
        m_sentIntoRun->setText(message.sentIntoRunAgentName ? message.sentIntoRunText(*message.sentIntoRunAgentName)
                                                            : QString());
        m_stack->setAccessibleName(message.accessibilityLabel());
        m_stack->setAccessibleDescription(message.accessibilityHint().value_or(QString()));
        bubblechildren::setMessageMenuTargetInputs(*m_menuTarget, inputs);
        bubblechildren::setTaskCreationInputs(*m_tasks, inputs);
        bubblechildren::setHoverActionRowInputs(*m_hoverRow, inputs, bubble.isHovered());
        placeHoverRow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_stack && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
            placeHoverRow();
        return RichMessageBubbleForm::eventFilter(watched, event);
    }

private:
    // Left of what the stack shows, with a gap, centred on it.
    void placeHoverRow()
    {
        const QRect stack = m_stack->childrenRect().translated(m_stack->pos());
        const QSize size = m_hoverRow->size();
        m_hoverRow->move(stack.left() - kPersonHoverGap - size.width(), stack.center().y() - size.height() / 2);
    }

    QWidget *m_stack;
    QLabel *m_sender;
    QLabel *m_slack;
    ReplyPreview *m_preview;
    PersonBubbleSurface *m_surface;
    QWidget *m_attachments;
    MessageLinkSlot *m_link;
    QLabel *m_sentIntoRun;
    QWidget *m_menuTarget;
    QWidget *m_tasks;
    QWidget *m_hoverRow{nullptr};
};

} // namespace

RichMessageBubbleForm *makePersonMessageForm()
{
    return new PersonMessageForm;
}

} // namespace quorell
