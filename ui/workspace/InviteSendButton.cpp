/*
 * Draws the invitation button by hand and keeps a child spinner in step with its label. setFilled
 * and setSending record the state and ask for a repaint. labelLeft derives where spinner and text
 * start from the current text and width, and both placeSpinner and paintEvent use it, so the two
 * stay side by side.
 */
#include "ui/workspace/InviteSendButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal kSendButtonRadius = 12;
constexpr int kSendButtonPadding = 12;
constexpr int kSendSpinnerGap = 8;

} // namespace

InviteSendButton::InviteSendButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_spinner(new SmallSpinner(this))
{
    setText(QStringLiteral("Send invite"));
    setFont(appBodyMedium(parent));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_spinner->hide();
}

void InviteSendButton::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void InviteSendButton::setSending(bool sending)
{
    m_sending = sending;
    setText(sending ? QStringLiteral("Sending…") : QStringLiteral("Send invite"));
    m_spinner->setVisible(sending);
    // After setText, since the new label's width decides where the spinner goes.
    placeSpinner();
    update();
}

int InviteSendButton::labelLeft() const
{
    // Spinner and gap count only while sending, so the pair is centred as one. Not sending, a 400
    // wide button with an 80 wide label gives 160.
    const int labelWidth =
        fontMetrics().horizontalAdvance(text()) + (m_sending ? SmallSpinner::side + kSendSpinnerGap : 0);
    return (width() - labelWidth) / 2;
}

void InviteSendButton::placeSpinner()
{
    m_spinner->move(labelLeft(), (height() - SmallSpinner::side) / 2);
}

void InviteSendButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    placeSpinner();
}

QSize InviteSendButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * kSendButtonPadding, metrics.height() + 2 * kSendButtonPadding};
}

void InviteSendButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    painter.fillPath(roundedShape(QRectF(rect()), kSendButtonRadius),
        stoneColor(m_filled ? StoneColor::buttonFill : StoneColor::surface, *this));
    painter.setPen(stoneColor(m_filled ? StoneColor::buttonText : StoneColor::text, *this));
    // Past the spinner and its gap, which labelLeft includes in its start.
    const int textLeft = labelLeft() + (m_sending ? SmallSpinner::side + kSendSpinnerGap : 0);
    const QRect textArea(textLeft, 0, fontMetrics().horizontalAdvance(text()), height());
    painter.drawText(textArea, Qt::AlignCenter, text());
    // Back to full strength, so the half opacity of a disabled button stops at its fill and text.
    painter.setOpacity(1);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), kSendButtonRadius, *this,
            stoneColor(m_filled ? StoneColor::buttonFill : StoneColor::surface, *this));
}

} // namespace quorell
