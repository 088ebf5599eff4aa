/*
 * Opens file dialogs without blocking and passes the accepted files to the uploads object. Both
 * choosers share one helper for the common setup, connect filesSelected before opening, and return
 * the dialog while it is still on screen.
 */
#include "ui/composer/ComposerAttachChoosers.h"

#include "viewmodels/composer/ComposerUploads.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QFileDialog>

namespace quorell {

namespace {

QFileDialog *composerChooserDialog(QWidget *parent, const QString &objectName, const QString &title)
{
    auto *dialog = new QFileDialog(parent, title);
    dialog->setObjectName(objectName);
    // The dialog deletes itself after closing, so a caller that keeps the returned pointer needs a
    // QPointer or must drop it by then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Accepts several files at once, but they must exist.
    dialog->setFileMode(QFileDialog::ExistingFiles);
    return dialog;
}

} // namespace

QFileDialog *choosePhotos(QWidget *parent, ComposerUploads &uploads)
{
    QFileDialog *dialog = composerChooserDialog(parent, QStringLiteral("composer-photo-picker"),
        QCoreApplication::translate("ComposerAttachChoosers", "Photo Library"));
    dialog->setNameFilter(QCoreApplication::translate("ComposerAttachChoosers", "Images")
        + QStringLiteral(" (*.png *.jpg *.jpeg *.heic *.heif *.gif *.webp *.tif *.tiff *.bmp)"));
    // filesSelected comes with acceptance, so cancelling needs no handling. With the uploads as
    // context object, the connection ends when they are destroyed, even if the dialog is still
    // open.
    QObject::connect(dialog, &QFileDialog::filesSelected, &uploads,
        [target = QPointer<ComposerUploads>(&uploads)](const QStringList &files) {
            if (target)
                target->setSelectedPhotoItems(files);
        });
    dialog->open();
    return dialog;
}

QFileDialog *chooseFiles(QWidget *parent, ComposerUploads &uploads)
{
    // Checked before the dialog is made, so callers have to expect null here.
    if (!uploads.canAttach())
        return nullptr;
    QFileDialog *dialog = composerChooserDialog(parent, QStringLiteral("composer-file-chooser"),
        QCoreApplication::translate("ComposerAttachChoosers", "Choose File…"));
    QObject::connect(dialog, &QFileDialog::filesSelected, &uploads,
        [target = QPointer<ComposerUploads>(&uploads)](const QStringList &files) {
            // The dialog reports local paths, while attachChosenFiles() takes URLs; the order is
            // kept.
            QList<QUrl> urls;
            for (const QString &file : files)
                urls.append(QUrl::fromLocalFile(file));
            if (target && !urls.isEmpty())
                target->attachChosenFiles(urls);
        });
    // Asynchronous: nothing waits for the panel.
    dialog->open();
    return dialog;
}

} // namespace quorell
