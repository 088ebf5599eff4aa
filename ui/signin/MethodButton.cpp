/*
 * Draws a sign-in button as a card with a logo and a title, and reports its working state to
 * assistive technology. The logo is a child widget placed in resizeEvent, while the card, focus
 * ring and title are painted by the button. Both take their positions from contentRect, which
 * keeps logo and title together.
 */
#include "ui/signin/MethodButton.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/AuthAccessible.h"
#include "ui/signin/AuthCardSurface.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>

#include <algorithm>

namespace quorell {

namespace {

constexpr int methodButtonPadding = 16;
constexpr int methodButtonLogoGap = 12;

QFont methodButtonFont(const QWidget *context)
{
    QFont font = appBody(context);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

MethodButton::MethodButton(const QString &title, QWidget *logo, AccessibilityAnnouncer &announcer, QWidget *parent)
    : QAbstractButton(parent)
    , m_announcer(announcer)
    , m_logo(logo)
{
    installAuthAccessible();
    setText(title);
    setAccessibleName(title);
    setFont(methodButtonFont(this));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button takes the logo over as its child and uses it unchecked, so it must not be null.
    // Ignoring the mouse lets clicks on the logo reach the button.
    m_logo->setParent(this);
    m_logo->setFixedSize(logoSide, logoSide);
    m_logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(*m_logo);
}

void MethodButton::setWorking(bool working)
{
    // Stops a repeated call from announcing again. The flag is stored before the notification, so
    // a reader asking for accessibleValue gets the new value.
    if (working == m_isWorking)
        return;
    m_isWorking = working;
    notifyAuthAccessibleValueChanged(*this);
    if (working)
        m_announcer.announce(QStringLiteral("Signing in"));
}

void MethodButton::setDimmed(bool dimmed)
{
    if (dimmed == m_isDimmed)
        return;
    m_isDimmed = dimmed;
    setEnabled(!dimmed);
    // The logo is a child, which the card's opacity does not reach.
    if (dimmed) {
        // The widget owns its effect, and setting null deletes it.
        auto *fade = new QGraphicsOpacityEffect(m_logo);
        fade->setOpacity(dimmedOpacity);
        m_logo->setGraphicsEffect(fade);
    } else {
        m_logo->setGraphicsEffect(nullptr);
    }
    update();
}

QString MethodButton::accessibleValue() const
{
    return m_isWorking ? QStringLiteral("Signing in") : QString();
}

QSize MethodButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = 2 * methodButtonPadding + logoSide + methodButtonLogoGap + metrics.horizontalAdvance(text());
    return {width, std::max(minimumHeight, metrics.height())};
}

QSize MethodButton::minimumSizeHint() const
{
    // Leaves out the title, so a layout may narrow the button until the title is elided.
    return {2 * methodButtonPadding + logoSide, minimumHeight};
}

// Logo and title as one group, centred in the padded card.
QRect MethodButton::contentRect() const
{
    const QRect inner = rect().adjusted(methodButtonPadding, 0, -methodButtonPadding, 0);
    const int titleWidth = QFontMetrics(font()).horizontalAdvance(text()) + 1;
    // With an inner width of 300 and a group of 180, the group starts 60 in from the padding; a
    // longer title is cut to the inner width and starts at 0.
    const int width = std::min(inner.width(), logoSide + methodButtonLogoGap + titleWidth);
    return {inner.left() + (inner.width() - width) / 2, inner.top(), width, inner.height()};
}

void MethodButton::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    const QRect content = contentRect();
    m_logo->move(content.left(), content.top() + (content.height() - logoSide) / 2);
}

void MethodButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dimmed wins over pressed, and the opacity holds for everything painted below.
    painter.setOpacity(m_isDimmed ? dimmedOpacity : isDown() ? 0.85 : 1.0);
    paintAuthCardSurface(painter, QRectF(rect()), *this);
    const QColor ink = stoneColor(StoneColor::text, *this);
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), authCardCornerRadius, *this);
    const QRect content = contentRect();
    const QRect title = content.adjusted(logoSide + methodButtonLogoGap, 0, 0, 0);
    painter.setPen(ink);
    // A title 100 wide gets a rectangle of 101 and is elided only beyond 102, so rounding adds no
    // ellipsis when there is room.
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(font()).elidedText(text(), Qt::ElideRight, title.width() + 1));
}

bool MethodButton::hitButton(const QPoint &pos) const
{
    // Clicks in the cut-off corners do not count; the half pixel tests the pixel's centre.
    return roundedShape(QRectF(rect()), authCardCornerRadius).contains(QPointF(pos) + QPointF(0.5, 0.5));
}

} // namespace quorell
