/*
 * Draws a clickable row out of three labels laid over a bare button. The stored symbol and strings
 * are the source: setOrigin and palette changes both lead to restyle, which renders them into the
 * labels again, while paintEvent adds just the pressed tint and the focus ring beneath.
 */
#include "ui/tasks/TaskOriginRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

TaskOriginRow::TaskOriginRow(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    // This can send a font change to changeEvent before the labels exist, so changeEvent must not
    // touch them for that event type.
    setFont(appSubheadline(this));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::RichText);
    m_text->setWordWrap(true);
    m_chevron = new QLabel(this);
    // The labels cover the button, so presses on them must pass through to count as clicks.
    for (QLabel *label : {m_icon, m_text, m_chevron})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1);
    row->addWidget(m_chevron, 0, Qt::AlignVCenter);
    restyle();
}

void TaskOriginRow::setOrigin(const QString &leadIn, const QString &value)
{
    m_leadIn = leadIn;
    m_value = value;
    setAccessibleName(originText());
    restyle();
}

QString TaskOriginRow::originText() const
{
    return m_leadIn + m_value;
}

QSize TaskOriginRow::sizeHint() const
{
    return layout()->sizeHint();
}

bool TaskOriginRow::hasHeightForWidth() const
{
    // The text wraps, so a narrower row needs more height.
    return true;
}

int TaskOriginRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void TaskOriginRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (isDown()) {
        painter.setOpacity(0.3);
        painter.fillRect(rect(), stoneColor(StoneColor::selection, *this));
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 6, *this);
}

void TaskOriginRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The pixmaps and the markup hold fixed colours, so a new palette shows in them only once they
    // are rebuilt.
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// One arg call fills all four places together, so a "%1" inside the lead-in or value stays as text
// and is not replaced.
void TaskOriginRow::restyle()
{
    const int side = fontMetrics().ascent();
    m_icon->setPixmap(symbolIcon(m_symbol, stoneColor(StoneColor::textTertiary, *this)).pixmap(side, side));
    // The chevron is three quarters of the icon's side in whole pixels: an ascent of 13 gives 39 /
    // 4 = 9.
    m_chevron->setPixmap(
        symbolIcon(u"chevron.right", stoneColor(StoneColor::textSecondary, *this)).pixmap(side * 3 / 4, side * 3 / 4));
    // Outside texts are escaped: only the two inks are markup.
    m_text->setText(QStringLiteral("<span style=\"color:%1\">%2</span><b style=\"color:%3\">%4</b>")
                        .arg(stoneColor(StoneColor::textTertiary, *this).name(), m_leadIn.toHtmlEscaped(),
                            stoneColor(StoneColor::text, *this).name(), m_value.toHtmlEscaped()));
}

} // namespace quorell
