#pragma once

#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/PresentedDialog.h"
#include "viewmodels/shell/KeyExportWriter.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace quorell {

// File → "Export Encryption Key…", enabled only while someone is signed in
// whose key this device has verified: asks where to save the key file
// (chooseFile), then its passphrase twice (KeyPassphraseSheet), writes it
// and says where it went; a refusal shows in the sheet, which stays up for
// another try. Lives as the menu's child.
class KeyExportCommand final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Whether the signed-in account's key is verified on this device.
        std::function<bool()> isAvailable;
        // Calls onChange after every change of isAvailable, until context goes.
        std::function<void(const QObject *context, std::function<void()> onChange)> observe;
        KeyFileChooser chooseFile;
        KeyExportWriter::ExportKey exportKey;
    };

    // Adds the item to menu; the dialogs come up over window.
    KeyExportCommand(Dependencies dependencies, QMenu &menu, QWidget &window);

    QAction *action() const { return m_action; }

private:
    void exportTo(const QString &path);
    void write(QString path, QString passphrase);
    void announce(const QString &path);

    Dependencies m_dependencies;
    KeyExportWriter *m_writer;
    QWidget &m_window;
    QAction *m_action;
    PresentedDialog m_sheet;
};

} // namespace quorell
