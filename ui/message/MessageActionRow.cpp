#include "ui/message/MessageActionRow.h"

#include "ui/design/PlainSymbolButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/message/MessageAction.h"

#include <QtCore/QEvent>
#include <QtCore/QPropertyAnimation>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

// A part the message has keeps its place while hidden, so the row never
// changes size with hover; a part it lacks takes no room.
void messageActionRowShowPart(QWidget &part, bool present, bool shown)
{
    QSizePolicy policy = part.sizePolicy();
    policy.setRetainSizeWhenHidden(present);
    part.setSizePolicy(policy);
    part.setVisible(present && shown);
}

} // namespace

MessageActionRow::MessageActionRow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MessageActionRow"));
    setMinimumHeight(minimumRowHeight);

    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("message-action-row-time"));
    m_time->setTextFormat(Qt::PlainText);
    m_time->setFont(appCaption(this));
    setStoneRole(*m_time, QPalette::WindowText, StoneColor::textSecondary);

    const int symbolSide = QFontMetrics(appFootnote(this)).height();
    m_reply = new PlainSymbolButton(QStringLiteral("arrowshape.turn.up.left"), symbolSide, StoneColor::textTertiary,
        QStringLiteral("Reply"), this);
    m_reply->setObjectName(QStringLiteral("message-action-row-reply"));
    // The whole 28 by 28 frame is the hit area.
    m_reply->setFixedSize(minimumRowHeight, minimumRowHeight);
    m_reply->installEventFilter(this);
    connect(m_reply, &QAbstractButton::clicked, this, [this] {
        if (m_hovered && m_onReply)
            m_onReply();
    });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_time, 0, Qt::AlignVCenter);
    row->addWidget(m_reply, 0, Qt::AlignVCenter);

    m_opacity = new QGraphicsOpacityEffect(this);
    m_opacity->setOpacity(0);
    setGraphicsEffect(m_opacity);
    m_fade = new QPropertyAnimation(m_opacity, "opacity", this);
    m_fade->setDuration(fadeMilliseconds);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QAbstractAnimation::finished, this, &MessageActionRow::settle);

    setInputs(std::nullopt, {});
}

void MessageActionRow::setInputs(const std::optional<QDateTime> &createdAt, std::function<void()> onReply)
{
    m_time->setText(createdAt ? messageTimeText(*createdAt) : QString());
    m_onReply = std::move(onReply);
    settle();
}

void MessageActionRow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    m_reply->setEnabled(hovered);
    m_fade->stop();
    if (!isVisible()) {
        m_opacity->setOpacity(hovered ? 1 : 0);
        settle();
        return;
    }
    m_fade->setStartValue(m_opacity->opacity());
    m_fade->setEndValue(hovered ? 1.0 : 0.0);
    m_fade->start();
    settle();
}

// A Reply that takes the keyboard mid-fade shows at once: a focus ring drawn
// at a fraction of its ink is no ring to a person tabbing.
bool MessageActionRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_reply && event->type() == QEvent::FocusIn && m_hovered) {
        m_fade->stop();
        m_opacity->setOpacity(1);
        settle();
    }
    return QWidget::eventFilter(watched, event);
}

// The parts are shown while hovered or fading, and hidden (out of the
// accessibility tree) once faded out. The fade draws only while it runs: at
// rest the effect would keep drawing the last frame's picture of the row,
// where the row stood then, after the thread scrolled under it.
void MessageActionRow::settle()
{
    const bool fading = m_fade->state() == QAbstractAnimation::Running;
    m_opacity->setEnabled(fading);
    const bool shown = m_hovered || fading;
    messageActionRowShowPart(*m_time, !m_time->text().isEmpty(), shown);
    messageActionRowShowPart(*m_reply, bool(m_onReply), shown);
    m_reply->setEnabled(m_hovered);
    setAttribute(Qt::WA_TransparentForMouseEvents, !m_hovered);
}

} // namespace quorell
