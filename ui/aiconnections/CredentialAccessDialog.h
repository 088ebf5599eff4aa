#pragma once

#include <QtWidgets/QFileDialog>

namespace quorell {

// The open panel of a credential grant: one file or folder, hidden files
// shown (the credentials live in dot-folders), and a "Use this folder"
// choice that takes the folder on show. Qt's own dialog, not the desktop's:
// only it can take a folder and a file in one panel. Window-modal through
// open(); the choice leaves through chosen(). Object name
// "CredentialAccessDialog".
class CredentialAccessDialog final : public QFileDialog
{
    Q_OBJECT

public:
    // startFolder: where it opens; the home folder when that is missing.
    CredentialAccessDialog(const QString &title, const QString &message, const QString &startFolder,
        const QString &homeFolder, QWidget *parent);

Q_SIGNALS:
    void chosen(const QString &path);
};

} // namespace quorell
