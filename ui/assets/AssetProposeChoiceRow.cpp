/*
 * A button made of two stacked labels: the layout gives its size, and the button paints the hover
 * fill and focus ring behind them. The base class handles clicks and keys.
 */
#include "ui/assets/AssetProposeChoiceRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetProposeChoiceRow::AssetProposeChoiceRow(const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(screenLabel(title, appBody(this), StoneColor::text, Qt::AlignLeft, this))
    , m_detail(screenLabel(detail, appCaption(this), StoneColor::textTertiary, Qt::AlignLeft, this))
{
    // The base class keeps the title for text(); paintEvent() does not draw it, as the label shows
    // it.
    setText(title);
    setAccessibleName(title + QStringLiteral(", ") + detail);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The row takes the clicks, its labels only show.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 6, 0, 6);
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);
}

QString AssetProposeChoiceRow::detail() const
{
    return m_detail->text();
}

QSize AssetProposeChoiceRow::sizeHint() const
{
    return layout()->sizeHint();
}

QSize AssetProposeChoiceRow::minimumSizeHint() const
{
    return layout()->minimumSize();
}

// The labels wrap, so a narrower row needs more height; the layout works it out, margins included.
int AssetProposeChoiceRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void AssetProposeChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // isDown() also covers a press by keyboard, when the pointer may be elsewhere.
    if (m_hovering || isDown())
        painter.fillRect(rect(), stoneColor(StoneColor::hover, *this));
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 4, *this);
}

void AssetProposeChoiceRow::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // The flag is all that paintEvent() knows of the pointer, so its change needs a repaint.
    m_hovering = true;
    update();
}

void AssetProposeChoiceRow::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace quorell
