/*
 * Places a label and a value at opposite ends of one line and keeps both texts only in their
 * QLabels, so the getters read back just what is shown.
 */
#include "ui/assets/AssetDetailRow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetDetailRow::AssetDetailRow(const QString &label, const QString &value, bool, QWidget *parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_value(new QLabel(value, this))
{
    setObjectName(QStringLiteral("AssetDetailRow"));
    m_label->setTextFormat(Qt::PlainText);
    // QLabel guesses the format by default; fixed to plain, a value such as <b>x</b> appears as
    // typed, after setValue too.
    m_value->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label);
    layout->addStretch();
    layout->addWidget(m_value);
}

void AssetDetailRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString AssetDetailRow::label() const
{
    return m_label->text();
}

QString AssetDetailRow::value() const
{
    return m_value->text();
}

} // namespace quorell
