/*
 * Lays out child labels inside a button that paints only its own hover fill and focus ring beneath
 * them. The content is fixed at construction; afterwards only colours and the hover flag change. A
 * palette change runs applyColors again, because the symbols are pixmaps with their colour already
 * drawn in, while enter and leave events set the flag that paintEvent reads.
 */
#include "ui/agents/AgentsPeopleRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The label lets mouse events through, so a press on the text reaches the row and counts as its
// click.
QLabel *agentsPeopleLabel(const QFont &font, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

// The labels are built from m_content, which has to be declared before them in the class: members
// are initialised in declaration order. The parameter has been moved from by then, so the body
// reads m_content too.
AgentsPeopleRow::AgentsPeopleRow(Content content, QWidget *parent)
    : QAbstractButton(parent)
    , m_content(std::move(content))
    , m_symbol(new QLabel(this))
    , m_title(agentsPeopleLabel(appBody(this), m_content.title, this))
    , m_caption(agentsPeopleLabel(appCaption(this), m_content.caption, this))
    , m_trailing(new QLabel(this))
{
    setText(m_content.title);
    setAccessibleName(m_content.title);
    setAccessibleDescription(m_content.caption);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the row, but a mouse click does not move the focus to it.
    setFocusPolicy(Qt::TabFocus);
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trailing->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_trailing->setVisible(m_content.trailingSymbol.has_value());

    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Long names and addresses are cut rather than widening the page.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_caption);
    row->addLayout(texts, 1);
    row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    applyColors();
}

// Again when the colour scheme changes.
void AgentsPeopleRow::applyColors()
{
    inkWithStone(*m_title, StoneColor::text);
    inkWithStone(*m_caption, StoneColor::textTertiary);
    // A member's row passes 24; without a size the symbol is as tall as a line of the title.
    const int symbolSize = m_content.symbolSize.value_or(m_title->fontMetrics().height());
    m_symbol->setPixmap(
        symbolIcon(m_content.symbol, stoneColor(StoneColor::textTertiary, *this)).pixmap(symbolSize, symbolSize));
    if (m_content.trailingSymbol) {
        const int trailingSize = m_caption->fontMetrics().height();
        m_trailing->setPixmap(symbolIcon(*m_content.trailingSymbol, stoneColor(StoneColor::textSecondary, *this))
                                  .pixmap(trailingSize, trailingSize));
    }
}

void AgentsPeopleRow::paintEvent(QPaintEvent *)
{
    // The base class is not called, so the text set on the button is not drawn a second time under
    // the labels.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // isDown also fills the row while it is pressed from the keyboard with the pointer elsewhere.
    if (m_hovered || isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(StoneColor::hover, *this));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 8, *this);
}

void AgentsPeopleRow::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void AgentsPeopleRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void AgentsPeopleRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace quorell
