#pragma once

#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quorell {

// A labelled row with a short value (a count, or nothing) and a "Manage…"
// button that opens the destination list in a SettingsSheet. `onClose`
// runs once each time that sheet has gone, however it was closed.
class OpensListRow final : public QWidget
{
    Q_OBJECT

public:
    OpensListRow(const QString &title, const QString &value, std::function<void()> onClose,
        SettingsSheet::Content destination, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;

    QPushButton *manageButton() const { return m_manage; }
    // The open sheet, none while closed.
    SettingsSheet *sheet() const { return m_sheet; }

private:
    void openSheet();

    std::function<void()> m_onClose;
    SettingsSheet::Content m_destination;
    QLabel *m_value;
    QPushButton *m_manage;
    QPointer<SettingsSheet> m_sheet;
};

} // namespace quorell
