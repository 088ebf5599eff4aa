#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

namespace quorell {

// A window-modal sheet or alert shown for one value, keyed by it: a new key
// replaces the dialog, a cleared key closes it without a report, and the
// person closing it reports once. A presented dialog goes when it closes.
class PresentedDialog
{
public:
    PresentedDialog() = default;
    PresentedDialog(const PresentedDialog &) = delete;
    PresentedDialog &operator=(const PresentedDialog &) = delete;
    // Closes a dialog still up without a report.
    ~PresentedDialog();

    // `make` runs only while a key is set and nothing is shown for it; a
    // null dialog shows nothing. `dismissed` runs when the person closes it.
    void present(const std::optional<QString> &key, const std::function<QDialog *()> &make,
        std::function<void()> dismissed);

    QDialog *dialog() const { return m_dialog; }

private:
    void discard();

    QPointer<QDialog> m_dialog;
    QString m_key;
    QMetaObject::Connection m_finished;
};

} // namespace quorell
