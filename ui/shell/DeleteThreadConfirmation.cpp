/*
 * Builds the alert and hands it back unopened: the caller shows it, and the answer comes back only
 * through `confirm`.
 */
#include "ui/shell/DeleteThreadConfirmation.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <utility>

namespace quorell {

QDialog *makeDeleteThreadConfirmation(const QString &title, const QString &message, std::function<void()> confirm,
    QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("delete-thread-confirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton *remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("delete-thread-confirm"));
    box->addButton(QMessageBox::Cancel);
    // Pressing Return on a freshly opened alert therefore keeps the thread.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: confirmed first.
    QObject::connect(box, &QMessageBox::buttonClicked, box,
        [remove, confirm = std::move(confirm)](QAbstractButton *button) {
            // Cancel is reported here too, hence the comparison with `remove`. With an empty
            // `confirm`, Delete just closes the box.
            if (button == remove && confirm)
                confirm();
        });
    return box;
}

} // namespace quorell
