/*
 * Shows an error message beside a warning icon and speaks it through the announcer when the line
 * appears. The show and hide events share m_announced, which decides whether an appearance counts
 * as new. Colours and icon size are worked out in applyLook, at construction and again when the
 * palette or font changes.
 */
#include "ui/signin/AuthErrorLine.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QHideEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

QFont authErrorFont(const QWidget *context)
{
    QFont font = appCallout(context);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

AuthErrorLine::AuthErrorLine(const QString &message, AccessibilityAnnouncer &announcer, QWidget *parent)
    : QWidget(parent)
    , m_announcer(announcer)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(authErrorFont(this));
    m_text->setText(message);
    hideFromAccessibility(*m_icon);
    // The icon sits on the first line of the text, however many it wraps to.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    applyLook();
}

QString AuthErrorLine::message() const
{
    return m_text->text();
}

// Changes the label alone. The announcement reads the label at show time, so a text set before the
// first show is the one spoken.
void AuthErrorLine::setMessage(const QString &message)
{
    m_text->setText(message);
}

// With show, minimise and restore the message is spoken once, as the flag survives the spontaneous
// hide. With show, hide() and show() it is spoken twice.
void AuthErrorLine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_announced)
        return;
    m_announced = true;
    m_announcer.announce(message());
}

void AuthErrorLine::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden with its window (a minimised one) is still on its screen.
    if (!event->spontaneous())
        m_announced = false;
}

void AuthErrorLine::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        applyLook();
}

void AuthErrorLine::applyLook()
{
    const QColor ink = stoneColor(StoneColor::error, *this);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, ink);
    // An equal palette is not set again, which spares the label a change event and a repaint.
    if (m_text->palette() != palette)
        m_text->setPalette(palette);
    // A square one text line high, so the top-aligned icon matches the first line of a wrapped
    // message.
    const int side = QFontMetrics(authErrorFont(this)).height();
    m_icon->setFixedSize(side, side);
    m_icon->setPixmap(symbolIcon(u"exclamationmark.triangle", ink).pixmap(side, side));
}

} // namespace quorell
