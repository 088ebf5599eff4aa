/*
 * Each call compares the message with the caller's alert pointer and then opens, rewrites or
 * closes the box. A finished box deletes itself, and the QPointer turns null with it, so a later
 * message gets a new box.
 */
#include "ui/design/ModelErrorAlert.h"

#include "ui/design/OkAlertActions.h"
#include "ui/text/PlainMessageBoxText.h"

#include <QtWidgets/QMessageBox>

namespace quorell {

void followModelErrorAlert(QPointer<QMessageBox> &alert, QWidget &over, const ModelErrorAlertLook &look,
    const std::optional<QString> &message, const std::function<void()> &closed)
{
    if (!message) {
        // Closing from here ends in finished as well, so `closed` also runs on this path.
        if (alert)
            alert->close();
        return;
    }
    if (alert) {
        alert->setInformativeText(*message);
        return;
    }
    auto *box = new QMessageBox(&over);
    box->setObjectName(look.objectName);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(look.title);
    setPlainMessageBoxText(*box, look.title, *message);
    okAlertActions(*box);
    // The box is a child of `over`: it never outlives what `closed` reaches.
    QObject::connect(box, &QDialog::finished, box, [box, closed] {
        // Deleted later, not at once: the box is still emitting the signal that runs this.
        box->deleteLater();
        if (closed)
            closed();
    });
    alert = box;
    box->open();
}

} // namespace quorell
