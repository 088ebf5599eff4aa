/*
 * The form for a message written by a person: a right-aligned stack with the text in a filled
 * bubble and optional lines around it. The constructor creates the parts once and fixes their
 * order; refreshOwnParts() then only changes texts and visibility, and hidden parts take no room
 * or spacing in the column. The base class calls refreshOwnParts() on each refresh and
 * hoverRowPosition() whenever the hover row has to be placed.
 */
#include "ui/message/RichMessageBubbleForm.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/RoundedShapes.h"
#include "ui/message/PersonBubbleLayout.h"
#include "ui/message/ReplyPreview.h"
#include "ui/message/RichMessageBubbleChildren.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <initializer_list>

namespace quorell {

namespace {

constexpr int kPersonPaddingX = 13;
constexpr int kPersonPaddingY = 9;
constexpr qreal kPersonRadius = 14;
constexpr int kPersonHoverGap = 8;

// The filled, rounded bubble around a person's message text.
class PersonBubbleSurface final : public QWidget
{
public:
    explicit PersonBubbleSurface(QWidget *parent)
        : QWidget(parent)
        , m_text(new BubbleMessageText(this))
    {
        setObjectName(QStringLiteral("person-bubble"));
        auto *column = new QVBoxLayout(this);
        // The padding lies inside the painted shape, so the fill reaches 13 beyond the text at the
        // sides and 9 above and below it.
        column->setContentsMargins(kPersonPaddingX, kPersonPaddingY, kPersonPaddingX, kPersonPaddingY);
        column->addWidget(m_text);
    }

    BubbleMessageText &text() const { return *m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is looked up at each paint rather than stored, so a repaint uses the one that
        // applies then.
        painter.fillPath(roundedShape(QRectF(rect()), kPersonRadius), stoneColor(StoneColor::bubble, *this));
    }

private:
    BubbleMessageText *m_text;
};

class PersonMessageForm final : public MessageBubbleFormBase
{
public:
    explicit PersonMessageForm(RichMessageBubble &bubble)
        : MessageBubbleFormBase(Qt::AlignRight, bubble)
        , m_sender(bubbleFootnoteLabel(StoneColor::textTertiary, this))
        , m_slack(bubbleFootnoteLabel(StoneColor::textTertiary, this))
        , m_preview(new ReplyPreview(this))
        , m_surface(new PersonBubbleSurface(this))
        , m_sentIntoRun(bubbleFootnoteLabel(StoneColor::textTertiary, this))
    {
        setObjectName(QStringLiteral("PersonMessageForm"));
        stack().setObjectName(QStringLiteral("person-message-stack"));
        m_sender->setObjectName(QStringLiteral("sender-line"));
        m_slack->setObjectName(QStringLiteral("from-slack"));
        m_slack->setText(QStringLiteral("From Slack"));
        // The accessibility label says it instead.
        hideFromAccessibility(*m_slack);
        m_sentIntoRun->setObjectName(QStringLiteral("sent-into-run"));
        m_sentIntoRun->setAlignment(Qt::AlignRight | Qt::AlignTop);
        hideFromAccessibility(*m_sentIntoRun);

        // The order of this list is the order on screen, from top to bottom. The attachments and
        // the link slot come from the base class and get their parent here, so they must stay in
        // the list.
        for (QWidget *child : std::initializer_list<QWidget *>{m_sender, m_slack, m_preview, m_surface, attachments(),
                 linkSlot(), m_sentIntoRun})
            addToStack(child);
        // Only the filled bubble carries the menus, not the small lines or the attachments around
        // it.
        setMessageSurface(*m_surface, bubble.selectionCopier());
        // The row takes the whole width; the stack sits at its top-right
        // corner, at most 0.78 of it wide.
        auto *layout = new PersonBubbleLayout(this);
        layout->addWidget(&stack());
    }

protected:
    void refreshOwnParts(const RichMessageBubble &bubble) override
    {
        const RichMessageBubble::Inputs &inputs = bubble.inputs();
        const MessageBubbleViewModel &message = inputs.message;
        // The message must have an origin: the sender, the Slack mark and the sent-into-run line
        // are read from it.
        const MessageOrigin &origin = *message.origin;
        m_sender->setVisible(origin.senderName.has_value());
        // A value that is gone leaves an empty text, so a hidden label does not keep the previous
        // message's words.
        m_sender->setText(origin.senderName.value_or(QString()));
        m_slack->setVisible(origin.isFromSlack);
        m_preview->setVisible(inputs.parentPreview.has_value());
        m_preview->setText(inputs.parentPreview.value_or(QString()));
        m_surface->text().setMessage(message);
        m_sentIntoRun->setVisible(origin.sentIntoRunAgentName.has_value());
        m_sentIntoRun->setText(origin.sentIntoRunAgentName ? message.sentIntoRunText(*origin.sentIntoRunAgentName)
                                                           : QString());
    }

    // Left of what the stack shows, with a gap, centred on it.
    QPoint hoverRowPosition(const QSize &rowSize) const override
    {
        // childrenRect() leaves out hidden children and is in the stack's coordinates, so it is
        // moved into the form's. With the stack at x = 66 and its widest shown child starting at
        // 84 inside it, the left edge is 150; a row 60 wide then goes to 150 - 8 - 60 = 82.
        const QRect shown = stack().childrenRect().translated(stack().pos());
        return {shown.left() - kPersonHoverGap - rowSize.width(), shown.center().y() - rowSize.height() / 2};
    }

private:
    QLabel *m_sender;
    QLabel *m_slack;
    ReplyPreview *m_preview;
    PersonBubbleSurface *m_surface;
    QLabel *m_sentIntoRun;
};

} // namespace

RichMessageBubbleForm *makePersonMessageForm(RichMessageBubble &bubble)
{
    return new PersonMessageForm(bubble);
}

} // namespace quorell
