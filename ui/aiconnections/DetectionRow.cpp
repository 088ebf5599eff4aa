/*
 * Lays out a symbol, a title over a subtitle, and a run of buttons that callers add one by one.
 * The symbol is a pixmap with its colour painted in, so the row remembers the symbol's name and
 * ink and paints it again when the colour scheme changes.
 */
#include "ui/aiconnections/DetectionRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr qreal detectionRowButtonRadius = 6;
// Used for both the label and the pixmap, so the symbol fills its box without being cut off.
constexpr int detectionRowSymbolSide = 16;

} // namespace

DetectionRow::DetectionRow(QWidget *parent)
    : QWidget(parent)
    , m_symbol(new QLabel(this))
    , m_title(screenLabel(QString(), appBody(this), StoneColor::text, Qt::AlignLeft, this))
    , m_subtitle(screenLabel(QString(), appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, this))
    , m_buttons(new QHBoxLayout)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    m_symbol->setFixedSize(detectionRowSymbolSide, detectionRowSymbolSide);
    hideFromAccessibility(*m_symbol);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    m_buttons->setSpacing(8);
    // m_buttons is created without a parent; adding it here gives it to the row's layout, which
    // then owns it.
    row->addLayout(m_buttons);
    m_title->setObjectName(QStringLiteral("DetectionRowTitle"));
    m_subtitle->setObjectName(QStringLiteral("DetectionRowSubtitle"));
    // Starts hidden to match its empty text, so a row without a subtitle leaves no gap under the
    // title.
    m_subtitle->hide();
    followColorScheme(*m_symbol, [this](ColorScheme) { paintSymbol(); });
}

void DetectionRow::setSymbol(const QString &symbol, StoneColor ink)
{
    m_symbolName = symbol;
    m_symbolInk = ink;
    paintSymbol();
}

void DetectionRow::setTitle(const QString &title)
{
    m_title->setText(title);
}

void DetectionRow::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

QPushButton *DetectionRow::addButton(const QString &text, const QString &objectName)
{
    // The row owns the button. The pointer is returned so that the caller can connect it, or hide
    // it later.
    auto *button = new SecondaryButton(text, detectionRowButtonRadius, this);
    button->setObjectName(objectName);
    m_buttons->addWidget(button, 0, Qt::AlignVCenter);
    return button;
}

void DetectionRow::paintSymbol()
{
    // A colour scheme change can come before setSymbol(), when there is no name to draw yet.
    if (m_symbolName.isEmpty())
        return;
    m_symbol->setPixmap(symbolIcon(m_symbolName, stoneColor(m_symbolInk, *m_symbol))
                            .pixmap(detectionRowSymbolSide, detectionRowSymbolSide));
}

} // namespace quorell
