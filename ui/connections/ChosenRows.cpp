/*
 * Keeps one button for each key, passes clicks on to the toggle and applies the model's answers to
 * the rows.
 */
#include "ui/connections/ChosenRows.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/settings/SettingsForm.h"

#include <utility>

namespace quorell {

ChosenRows::ChosenRows(QObject &receiver, Toggle toggle)
    : m_receiver(receiver)
    , m_toggle(std::move(toggle))
{
}

void ChosenRows::add(const QString &key, ChosenRowButton *row, SettingsFormSection &section)
{
    // The toggle and key are copied into the lambda, so a click needs nothing from this object;
    // the connection ends with the receiver or the row.
    QObject::connect(row, &QPushButton::clicked, &m_receiver, [toggle = m_toggle, key] { toggle(key); });
    section.addRow(row);
    m_rows.insert(key, row);
}

void ChosenRows::showChosen(const std::function<bool(const QString &key)> &isChosen) const
{
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setChosen(isChosen(row.key()));
}

void ChosenRows::showOnly(const QSet<QString> &keys) const
{
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setVisible(keys.contains(row.key()));
}

} // namespace quorell
