#include "ui/shell/PresentedDialog.h"

namespace quorell {

PresentedDialog::~PresentedDialog()
{
    discard();
}

void PresentedDialog::discard()
{
    QObject::disconnect(m_finished);
    if (QDialog *const dialog = m_dialog) {
        m_dialog = nullptr;
        dialog->close();
        delete dialog;
    }
}

void PresentedDialog::present(const std::optional<QString> &key, const std::function<QDialog *()> &make,
    std::function<void()> dismissed)
{
    // Closed from outside: the value went or changed, so no dismissal to report.
    if (m_dialog && key != m_key) {
        QObject::disconnect(m_finished);
        QDialog *const dialog = m_dialog;
        m_dialog = nullptr;
        dialog->close();
        // The closing may come from inside the dialog's own handler.
        dialog->deleteLater();
    }
    if (!key || m_dialog)
        return;
    QDialog *const dialog = make();
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    m_key = *key;
    m_finished =
        QObject::connect(dialog, &QDialog::finished, dialog, [dismissed = std::move(dismissed)](int) { dismissed(); });
    dialog->open();
}

} // namespace quorell
