/*
 * Shows a title with a changeable value and opens the destination in a sheet, one at a time. The
 * value lives in the label alone, so setValue() and value() go straight to it.
 */
#include "ui/settings/OpensListRow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

OpensListRow::OpensListRow(const QString &title, const QString &value, std::function<void()> onClose,
    SettingsSheet::Content destination, QWidget *parent)
    : QWidget(parent)
    , m_onClose(std::move(onClose))
    , m_destination(std::move(destination))
    , m_value(new QLabel(value))
    , m_manage(new QPushButton(QStringLiteral("Manage…")))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("opens-list-title"));
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1, Qt::AlignVCenter);
    m_value->setObjectName(QStringLiteral("opens-list-value"));
    m_value->setTextFormat(Qt::PlainText);
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    m_manage->setObjectName(QStringLiteral("opens-list-button"));
    m_manage->setAccessibleName(QStringLiteral("Manage ") + title);
    m_manage->setAutoDefault(false);
    row->addWidget(m_manage, 0, Qt::AlignVCenter);
    connect(m_manage, &QPushButton::clicked, this, &OpensListRow::openSheet);
}

void OpensListRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString OpensListRow::value() const
{
    return m_value->text();
}

void OpensListRow::openSheet()
{
    if (m_sheet)
        return;
    // The sheet is a child of this row, so the captured pointer stays good while the sheet can
    // still report. The sheet is deleted a little after it finishes, so m_sheet is still set while
    // m_onClose runs. An empty m_onClose is allowed.
    m_sheet = openSettingsSheet(*this, m_destination, [this] {
        if (m_onClose)
            m_onClose();
    });
}

} // namespace quorell
