/*
 * Lays out the row and opens one sheet at a time from its button, passing a copy of the stored
 * destination so that the row can open it again later.
 */
#include "ui/settings/OpensDetailsRow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace quorell {

OpensDetailsRow::OpensDetailsRow(const QString &name, const std::function<QWidget *()> &label,
    SettingsSheet::Content destination, QWidget *parent)
    : QWidget(parent)
    , m_destination(std::move(destination))
    , m_details(new QPushButton(QStringLiteral("Details…")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    if (QWidget *leading = label ? label() : nullptr)
        row->addWidget(leading, 0, Qt::AlignVCenter);
    m_details->setObjectName(QStringLiteral("opens-details-button"));
    m_details->setAccessibleName(name + QStringLiteral(" details"));
    // Keeps Enter in a surrounding dialog from pressing this button.
    m_details->setAutoDefault(false);
    row->addWidget(m_details, 0, Qt::AlignVCenter);
    connect(m_details, &QPushButton::clicked, this, &OpensDetailsRow::openSheet);
}

void OpensDetailsRow::openSheet()
{
    // m_sheet turns null by itself when the sheet is deleted, so nothing has to reset it on
    // closing.
    if (m_sheet)
        return;
    m_sheet = openSettingsSheet(*this, m_destination);
}

} // namespace quorell
