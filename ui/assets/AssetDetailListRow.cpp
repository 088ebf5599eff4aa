/*
 * Builds list rows from two vertical columns side by side, text on the left and controls on the
 * right. layAssetDetailListRow puts the layout on a bare widget and returns the columns for the
 * caller to fill, so a widget of another class can take the same shape as AssetDetailListRow.
 */
#include "ui/assets/AssetDetailListRow.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// The row must not have a layout yet, since this one is installed on it. The returned columns
// belong to that layout and live no longer than it does.
AssetDetailListRowColumns layAssetDetailListRow(QWidget &row)
{
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    // The stretch of 1 gives the lines all spare width; the controls keep to what they need.
    layout->addLayout(lines, 1);
    layout->addSpacing(12);
    auto *controls = new QVBoxLayout;
    controls->setSpacing(2);
    layout->addLayout(controls);
    layout->setAlignment(lines, Qt::AlignVCenter);
    layout->setAlignment(controls, Qt::AlignVCenter | Qt::AlignRight);
    return {lines, controls};
}

QLabel *assetDetailListRowLine(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
{
    QLabel *line = screenLabel(text, font, ink, Qt::AlignLeft | Qt::AlignVCenter, parent);
    // This replaces the label's default flags. Without a keyboard flag the line does not become a
    // Tab stop.
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return line;
}

PlainTextButton *assetDetailListRowButton(const QString &title, const QString &identifier, StoneColor ink,
    QWidget *parent)
{
    auto *button = new PlainTextButton(title, PlainTextButtonLook{.ink = ink}, parent);
    button->setObjectName(identifier);
    return button;
}

AssetDetailListRow::AssetDetailListRow(const QString &primary, const QStringList &secondary, QWidget *parent)
    : QWidget(parent)
{
    const AssetDetailListRowColumns columns = layAssetDetailListRow(*this);
    m_primary = assetDetailListRowLine(primary, appBody(parent), StoneColor::text, this);
    columns.lines->addWidget(m_primary);
    for (const QString &line : secondary)
        columns.lines->addWidget(assetDetailListRowLine(line, appFootnote(parent), StoneColor::textTertiary, this));
    m_controls = columns.controls;
}

void AssetDetailListRow::addTrailing(QWidget *control)
{
    // The column is nested in the row's own layout, so adding the control makes it a child of the
    // row.
    m_controls->addWidget(control, 0, Qt::AlignRight);
}

QString AssetDetailListRow::primaryText() const
{
    return m_primary->text();
}

} // namespace quorell
