/*
 * Builds and refreshes the form of an agent's reply: its name, receipt link, quoted message, text,
 * stop line, Retry button, attachments and link cards, stacked in one column. The constructor
 * creates the parts once, and refreshOwnParts then shows, hides and fills them from the bubble's
 * inputs. The button connections are made once too: they call m_openReceipt and m_onRetry, which
 * each refresh replaces. RetryButton and ReplySurface are private widgets that do their own
 * painting.
 */
#include "ui/message/RichMessageBubbleForm.h"

#include "ui/design/FocusRing.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"
#include "ui/design/TextLinkButton.h"
#include "ui/design/Typography.h"
#include "ui/message/ReplyPreview.h"
#include "ui/message/RichMessageBubbleChildren.h"
#include "ui/message/StopLine.h"
#include "ui/message/ThreadLinkCards.h"
#include "ui/thread/ParticipantChip.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace quorell {

namespace {

constexpr int kAgentErrorPadding = 12;
constexpr qreal kAgentErrorRadius = 12;
constexpr int kAgentStopLineTop = 2;
constexpr int kAgentHoverRaise = 6;
// A lower bound for the button's height, whatever the font; a taller font still wins.
constexpr int kRetryMinHeight = 44;
constexpr int kRetrySymbolGap = 4;
constexpr int kReceiptSpacing = 4;

// "Retry" after its symbol, in the accent colour and no chrome; the whole
// rectangle, at least 44 points high, takes the click.
class RetryButton final : public QAbstractButton
{
public:
    explicit RetryButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("reply-retry"));
        setText(QStringLiteral("Retry"));
        setFont(appFootnote(this));
        setToolTip(QStringLiteral("Send this request again as a new run"));
        setAccessibleDescription(QStringLiteral("Sends the original request again without changing your draft."));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        // With a symbol side of 12 and a text 32 wide the width is 12 + 4 + 32 + 1 = 49, and a
        // font 16 high gives a height of 44. The 1 is slack so that the text is not cut off.
        return {symbolSide() + kRetrySymbolGap + metrics.horizontalAdvance(text()) + 1,
            std::max(kRetryMinHeight, metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Being pressed is tested first, then being enabled: 0.6 while held down, 1.0 at rest, 0.4
        // when disabled.
        painter.setOpacity(isDown() ? 0.6 : isEnabled() ? 1.0 : 0.4);
        const QColor accent = stoneColor(StoneColor::accent, *this);
        const int side = symbolSide();
        symbolIcon(u"arrow.clockwise", accent).paint(&painter, QRect(0, (height() - side) / 2, side, side));
        painter.setPen(accent);
        // The left edge moves past the symbol and its gap, the same two amounts that sizeHint adds
        // up.
        painter.drawText(rect().adjusted(side + kRetrySymbolGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        // Back to full strength so that the focus ring is not dimmed along with the label.
        painter.setOpacity(1);
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 3, *this);
    }

private:
    // The ascent of the button's own font, so the symbol grows with the text beside it.
    int symbolSide() const { return QFontMetrics(font()).ascent(); }
};

// The reply's text; an error reply's stands in a box outlined in the error
// colour, as wide as the space it is given.
class ReplySurface final : public QWidget
{
public:
    explicit ReplySurface(QWidget *parent)
        : QWidget(parent)
        , m_text(new BubbleMessageText(this))
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(QStringLiteral("reply-surface"));
        m_column->addWidget(m_text);
        // Run once here to replace the layout's default margins with zero, so an ordinary reply
        // starts without an inset.
        setError(false);
    }

    BubbleMessageText &text() const { return *m_text; }

    void setError(bool isError)
    {
        m_isError = isError;
        const int padding = isError ? kAgentErrorPadding : 0;
        m_column->setContentsMargins(padding, padding, padding, padding);
        // An error box asks for the spare width, which makes its outline span the space; an
        // ordinary reply stays at its preferred width.
        setSizePolicy(isError ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The outline depends on m_isError alone, so a repaint is needed even when the size does
        // not change.
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_isError)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        strokeInsideEdge(painter, QRectF(rect()), kAgentErrorRadius, stoneColor(StoneColor::error, *this));
    }

private:
    BubbleMessageText *m_text;
    QVBoxLayout *m_column;
    bool m_isError{false};
};

class AgentReplyForm final : public MessageBubbleFormBase
{
public:
    explicit AgentReplyForm(RichMessageBubble &bubble)
        : MessageBubbleFormBase(Qt::AlignLeft, bubble)
        , m_name(bubbleFootnoteLabel(StoneColor::textTertiary, this))
        , m_receipt(new QWidget(this))
        , m_receiptButton(new TextLinkButton(QString(), m_receipt))
        , m_preview(new ReplyPreview(this))
        , m_surface(new ReplySurface(this))
        , m_stopLine(new StopLine(this))
        , m_retry(new RetryButton(this))
        , m_threadCards(new ThreadLinkCards(QString(), bubble.environment().services.threadLinks, this))
    {
        setObjectName(QStringLiteral("AgentReplyForm"));
        stack().setObjectName(QStringLiteral("agent-reply-stack"));
        m_name->setObjectName(QStringLiteral("agent-name"));
        m_name->setFont(appFont(this, TextStyle::footnote, FontWeight::semibold));

        auto *receipt = new QHBoxLayout(m_receipt);
        receipt->setContentsMargins(0, 0, 0, 0);
        receipt->setSpacing(kReceiptSpacing);
        m_receiptButton->setObjectName(QStringLiteral("reply-receipt"));
        m_receiptButton->setFont(appFootnote(this));
        m_receiptButton->setAccessibleDescription(QStringLiteral("Shows the steps behind this answer"));
        receipt->addWidget(m_receiptButton, 0, Qt::AlignVCenter);
        receipt->addWidget(symbolLabel(u"chevron.right", TextStyle::caption2, StoneColor::textTertiary, m_receipt), 0,
            Qt::AlignVCenter);
        receipt->addStretch(1);
        connect(m_receiptButton, &QAbstractButton::clicked, this, [this] {
            // Read at the time of the click, so the connection made once follows the callback of
            // the latest refresh.
            if (m_openReceipt)
                m_openReceipt();
        });

        m_stopLine->setContentsMargins(0, kAgentStopLineTop, 0, 0);
        connect(m_retry, &QAbstractButton::clicked, this, [this] {
            if (m_onRetry)
                m_onRetry();
        });

        // The measure spans the row, so the menus reach beside a short reply too.
        QWidget *const measured = replyMeasure(m_surface);
        measured->setObjectName(QStringLiteral("reply-measure"));
        // The order here is the order in which the parts join the stack. The measure goes in
        // instead of m_surface, which was handed to it above. The element type is spelled out
        // because the pointers have different types and could not be deduced as one list.
        for (QWidget *child : std::initializer_list<QWidget *>{m_name, m_receipt, m_preview, measured, m_stopLine,
                 m_retry, attachments(), m_threadCards, linkSlot()})
            addToStack(child);
        setMessageSurface(*measured, bubble.selectionCopier());
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(&stack());
    }

protected:
    void refreshOwnParts(const RichMessageBubble &bubble) override
    {
        const RichMessageBubble::Inputs &inputs = bubble.inputs();
        const MessageBubbleViewModel &message = inputs.message;
        m_name->setText(message.agentRole.value_or(QStringLiteral("Assistant")));

        // Cleared first, so a message without a receipt, or a host without onOpenTrace, does not
        // keep the action of the previous inputs. The lambda below copies the callback and the
        // turn id, so it stays valid when the bubble's inputs are replaced.
        m_openReceipt = {};
        if (message.receipt && inputs.onOpenTrace)
            m_openReceipt = [open = inputs.onOpenTrace, turnId = message.receipt->turnId] { open(turnId); };
        // A stopped reply's line carries the Details link instead.
        m_receipt->setVisible(!message.stopLine && m_openReceipt);
        // The label is set even while the row is hidden by a stop line. Without a receipt the old
        // label stays, but m_openReceipt is then empty and the row is hidden.
        if (message.receipt) {
            m_receiptButton->setText(message.receipt->label);
            m_receiptButton->setAccessibleName(message.receipt->label + QStringLiteral(". Details"));
            // The label's length may have changed, so the layout has to ask for the button's size
            // again.
            m_receiptButton->updateGeometry();
        }

        m_preview->setVisible(inputs.parentPreview.has_value());
        m_preview->setText(inputs.parentPreview.value_or(QString()));
        m_surface->setError(message.isError);
        m_surface->text().setMessage(message);

        m_stopLine->setVisible(message.stopLine.has_value());
        // Follows the assignment of m_openReceipt, because the stop line gets that same action; it
        // is empty when there is no trace to open.
        if (message.stopLine)
            m_stopLine->setInputs(*message.stopLine, m_openReceipt);

        m_onRetry = inputs.onRetry;
        // The callback decides whether the button is there at all, and isRetryEnabled only whether
        // it can be pressed: a callback with the flag false shows a dimmed button.
        m_retry->setVisible(bool(m_onRetry));
        m_retry->setEnabled(inputs.isRetryEnabled);
        // An intermediate message shows no cards.
        m_threadCards->setVisible(!message.isIntermediate);
        // Besides being hidden, the cards of an intermediate message get empty content and not the
        // message's text.
        m_threadCards->setContent(message.isIntermediate ? QString() : message.content);
    }

    // At the top-trailing corner, its top 6 points above the stack's.
    QPoint hoverRowPosition(const QSize &rowSize) const override
    {
        // A stack whose top is at 10 puts the row at 4; with its top at 0 the raise would give -6,
        // so the row stays at 0. The 1 added to right() makes the row end flush with the stack's
        // edge.
        const QRect shown = stack().geometry();
        // Raised over the message's top edge, but never above the form, which
        // would cut off the top of the buttons and what a press there reaches.
        return {shown.right() + 1 - rowSize.width(), std::max(0, shown.top() - kAgentHoverRaise)};
    }

private:
    QLabel *m_name;
    // Declared before m_receiptButton, which takes it as parent in the constructor's initialiser
    // list.
    QWidget *m_receipt;
    TextLinkButton *m_receiptButton;
    ReplyPreview *m_preview;
    ReplySurface *m_surface;
    StopLine *m_stopLine;
    RetryButton *m_retry;
    ThreadLinkCards *m_threadCards;
    // Shared by the receipt link and the stop line; empty means there is nothing to open.
    std::function<void()> m_openReceipt;
    std::function<void()> m_onRetry;
};

} // namespace

RichMessageBubbleForm *makeAgentReplyForm(RichMessageBubble &bubble)
{
    return new AgentReplyForm(bubble);
}

} // namespace quorell
