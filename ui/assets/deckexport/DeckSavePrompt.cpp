/*
 * Opens a Qt file dialog for saving and returns at once; the dialog's finished signal later
 * becomes one call of done.
 */
#include "ui/assets/deckexport/DeckSavePrompt.h"

#include "platform/files/SaveDialogFolder.h"

#include <QtWidgets/QFileDialog>

namespace quorell {

void askWhereToSaveDeck(QWidget &parent, const DeckSaveQuestion &question,
    std::function<void(std::optional<QString> path)> done)
{
    auto *dialog = new QFileDialog(&parent, QStringLiteral("Save As"), saveDialogFolder());
    dialog->setObjectName(QStringLiteral("deck-export-save-panel"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Set before the filter, suffix and name, as changing this option can replace the widgets that
    // hold them.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(question.nameFilter);
    dialog->setDefaultSuffix(question.defaultSuffix);
    dialog->selectFile(question.defaultFileName);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        // A cancelled dialog can still have the proposed name selected, so the result is tested as
        // well as the list.
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty())
            done(chosen.first());
        else
            done(std::nullopt);
    });
    dialog->open();
}

} // namespace quorell
