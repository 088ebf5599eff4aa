/*
 * Builds label-and-value rows whose text is shown literally, markup included. One kind is a widget
 * whose value can be replaced in place and selected with the mouse; the other is a plain widget
 * that keeps no handle to its labels. A shared helper inks a label by colour scheme, and only the
 * updatable row uses it here.
 */
#include "ui/settings/SettingsValueRow.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

SettingsValueRow::SettingsValueRow(const QString &label, const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_value(new QLabel(this))
{
    setObjectName(objectName);
    auto *title = new QLabel(label, this);
    title->setTextFormat(Qt::PlainText);
    // A row named "plan" gets a value label named "planValue", so both can be looked up
    // separately.
    m_value->setObjectName(objectName + QStringLiteral("Value"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    inkSettingsLabel(*m_value, StoneColor::textSecondary);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(title);
    // The stretch takes the spare width, which pushes the value to the trailing edge.
    layout->addStretch(1);
    layout->addWidget(m_value);
}

void SettingsValueRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString SettingsValueRow::value() const
{
    return m_value->text();
}

QWidget *settingsTextRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *name = new QLabel(label, row);
    name->setTextFormat(Qt::PlainText);
    line->addWidget(name);
    line->addStretch(1);
    auto *shown = new QLabel(value, row);
    shown->setTextFormat(Qt::PlainText);
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(shown);
    return row;
}

void inkSettingsLabel(QLabel &label, StoneColor ink)
{
    followColorScheme(label, [&label, ink](ColorScheme scheme) {
        // Starting from the label's present palette leaves its other colours as they are.
        QPalette palette = label.palette();
        // Inside a button a label draws in the button's role.
        palette.setColor(label.foregroundRole(), stoneColor(ink, scheme));
        label.setPalette(palette);
    });
}

} // namespace quorell
