/*
 * Builds a message box that owns its own lifetime and returns to the caller at once; the answer
 * arrives later through the confirmed callback, which must not be empty.
 */
#include "ui/settings/SettingsConfirmation.h"

#include "ui/text/PlainMessageBoxText.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <utility>

namespace quorell {

void askSettingsConfirmation(QWidget &parent, const SettingsConfirmation &question, std::function<void()> confirmed)
{
    auto *box = new QMessageBox(&parent);
    box->setObjectName(question.objectName);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(question.title);
    setPlainMessageBoxText(*box, question.title, question.message);
    QPushButton *confirm = box->addButton(question.confirm, QMessageBox::DestructiveRole);
    confirm->setObjectName(question.objectName + QStringLiteral("Confirm"));
    // Cancel is the default, so pressing Enter straight away confirms nothing.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    QObject::connect(box, &QMessageBox::buttonClicked, box,
        [confirm, confirmed = std::move(confirmed)](QAbstractButton *button) {
            if (button == confirm)
                confirmed();
        });
    // The box deletes itself on any way of closing. Its parent would otherwise keep it for as long
    // as the parent lives.
    QObject::connect(box, &QDialog::finished, box, &QObject::deleteLater);
    box->open();
}

} // namespace quorell
