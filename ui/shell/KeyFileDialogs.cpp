/*
 * Opens Qt's file dialog for picking a key file to read or to write. One helper builds what both
 * share, and each caller then sets its mode and calls open(), which returns at once; the answer
 * arrives later through done.
 */
#include "ui/shell/KeyFileDialogs.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtWidgets/QFileDialog>

namespace quorell {

namespace {

QString keyFileText(const char *text)
{
    return QCoreApplication::translate("KeyFileDialogs", text);
}

// Returns the dialog unopened, so that the caller can finish its setup. The dialog deletes itself
// on closing, and the stored callback goes with it, so callers must not keep the pointer.
QFileDialog *keyFileDialog(QWidget &parent, const QString &objectName, const QString &title,
    std::function<void(QString path)> done)
{
    auto *dialog = new QFileDialog(&parent, title, QDir::homePath());
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setNameFilters({keyFileText("Quorell key files (*.quorellkey)"), keyFileText("All files (*)")});
    // fileSelected is emitted only when the dialog is accepted, which is why cancelling never
    // reaches done.
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done = std::move(done)](const QString &path) {
        if (!path.isEmpty())
            done(path);
    });
    return dialog;
}

} // namespace

void chooseKeyFileToOpen(QWidget &parent, std::function<void(QString path)> done)
{
    QFileDialog *dialog =
        keyFileDialog(parent, QStringLiteral("keyFileOpenDialog"), keyFileText("Import Key"), std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->open();
}

void chooseKeyFileToSave(QWidget &parent, std::function<void(QString path)> done)
{
    QFileDialog *dialog = keyFileDialog(parent, QStringLiteral("keyFileSaveDialog"),
        keyFileText("Export Encryption Key"), std::move(done));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Applies to a name typed without a suffix: "backup" becomes "backup.quorellkey".
    dialog->setDefaultSuffix(QStringLiteral("quorellkey"));
    dialog->selectFile(QStringLiteral("Quorell encryption key.quorellkey"));
    dialog->open();
}

} // namespace quorell
