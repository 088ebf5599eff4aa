/*
 * Makes a whole row of widgets act as one button. Content added through addContent() lets the
 * mouse through, so a press on it lands on the button, whose clicked signal runs the stored
 * action.
 */
#include "ui/activity/ActivityRowButton.h"

#include "ui/design/FocusRingOverlay.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <utility>

namespace quorell {

namespace {
constexpr qreal kActivityRowCornerRadius = 12;
} // namespace

ActivityRowButton::ActivityRowButton(bool framed, QWidget *parent)
    : QAbstractButton(parent)
    , m_layout(new QHBoxLayout(this))
    , m_framed(framed)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // An unframed row's texts reach its edges: the ring is drawn above them.
    new FocusRingOverlay(*this, kActivityRowCornerRadius);
    m_layout->setSpacing(12);
    m_layout->setContentsMargins(framed ? 14 : 0, framed ? 12 : 0, framed ? 14 : 0, framed ? 12 : 0);
    // Connected once; m_action is read at each click, so setAction() can replace it later, and a
    // row without an action does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
}

void ActivityRowButton::addContent(QWidget *content, int stretch)
{
    content->setParent(this);
    // This covers the content's children too: a button inside it would get no clicks, so such a
    // button goes into rowLayout() directly.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(content, stretch, Qt::AlignTop);
}

void ActivityRowButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

// Includes the margins, so a framed row asks for 28 more in width and 24 more in height than its
// content.
QSize ActivityRowButton::sizeHint() const
{
    return m_layout->sizeHint();
}

QSize ActivityRowButton::minimumSizeHint() const
{
    return m_layout->minimumSize();
}

// QAbstractButton leaves this pure virtual, so it is needed even for an unframed row, which draws
// nothing of its own.
void ActivityRowButton::paintEvent(QPaintEvent *)
{
    if (!m_framed)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.fillPath(roundedShape(bounds, kActivityRowCornerRadius), stoneColor(StoneColor::surface, *this));
    strokeInsideEdge(painter, bounds, kActivityRowCornerRadius, stoneColor(StoneColor::border, *this));
}

} // namespace quorell
