/*
 * Sets up Qt's file dialog so that one panel can return either a file or a folder. A file comes
 * through the dialog's own accept path, a folder through the added button, and both leave as
 * chosen().
 */
#include "ui/aiconnections/CredentialAccessDialog.h"

#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

CredentialAccessDialog::CredentialAccessDialog(const QString &title, const QString &message, const QString &startFolder,
    const QString &homeFolder, QWidget *parent)
    : QFileDialog(parent, title, QFileInfo(startFolder).isDir() ? startFolder : homeFolder)
{
    setObjectName(QStringLiteral("CredentialAccessDialog"));
    // The grid used below belongs to Qt's own dialog, so this option has to be set before layout()
    // is asked for.
    setOption(QFileDialog::DontUseNativeDialog);
    // Choosing makes no new folders.
    setOption(QFileDialog::ReadOnly);
    // In this mode accepting a folder enters it instead of returning it, which is why folders need
    // their own button.
    setFileMode(QFileDialog::ExistingFile);
    setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    setAcceptMode(QFileDialog::AcceptOpen);
    setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    // The non-native dialog lays itself out in a grid: the message above it,
    // the folder choice below.
    if (auto *grid = qobject_cast<QGridLayout *>(layout())) {
        QLabel *text = screenLabel(message, appFootnote(this), StoneColor::textSecondary, Qt::AlignLeft, this);
        text->setObjectName(QStringLiteral("CredentialAccessMessage"));
        const int rows = grid->rowCount();
        const int columns = grid->columnCount();
        auto *useFolder = new QPushButton(QStringLiteral("Use this folder"), this);
        useFolder->setObjectName(QStringLiteral("CredentialAccessUseFolderButton"));
        grid->addWidget(text, rows, 0, 1, columns);
        grid->addWidget(useFolder, rows + 1, columns - 1, 1, 1, Qt::AlignRight);
        connect(useFolder, &QPushButton::clicked, this, [this] {
            // done() closes without the file check in QFileDialog::accept(), so fileSelected stays
            // silent and chosen() goes out once.
            const QString folder = directory().absolutePath();
            Q_EMIT chosen(folder);
            done(QDialog::Accepted);
        });
    }
    // Cancelling selects no file, so it emits no chosen().
    connect(this, &QFileDialog::fileSelected, this, &CredentialAccessDialog::chosen);
}

} // namespace quorell
