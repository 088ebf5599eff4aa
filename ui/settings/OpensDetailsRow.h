#pragma once

#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QPushButton;

namespace quorell {

// A row of a caller-built label and a "Details…" button that opens the
// destination in a SettingsSheet; the destination is built only while that
// sheet is open. Its closing reports nothing.
class OpensDetailsRow final : public QWidget
{
    Q_OBJECT

public:
    // `name` is only the button's accessible name: name + " details".
    OpensDetailsRow(const QString &name, const std::function<QWidget *()> &label, SettingsSheet::Content destination,
        QWidget *parent = nullptr);

    QPushButton *detailsButton() const { return m_details; }
    // The open sheet, none while closed.
    SettingsSheet *sheet() const { return m_sheet; }

private:
    void openSheet();

    SettingsSheet::Content m_destination;
    QPushButton *m_details;
    QPointer<SettingsSheet> m_sheet;
};

} // namespace quorell
