/*
 * Runs the export of the encryption key as a chain of asynchronous steps: menu item, file chooser,
 * passphrase sheet, writer, closing alert. Each step starts from the callback of the one before,
 * so cancelling simply ends the chain. Since windows can close between steps, the callbacks check
 * through a QPointer that the command or the sheet still exists.
 */
#include "ui/shell/KeyExportCommand.h"

#include "ui/shell/KeyPassphraseSheet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>

#include <utility>

namespace quorell {

namespace {

QString keyExportText(const char *text)
{
    return QCoreApplication::translate("KeyExportCommand", text);
}

} // namespace

// m_writer takes exportKey from m_dependencies, not from the moved-from parameter, so
// m_dependencies must stay declared first.
KeyExportCommand::KeyExportCommand(Dependencies dependencies, QMenu &menu, QWidget &window)
    : QObject(&menu)
    , m_dependencies(std::move(dependencies))
    , m_writer(new KeyExportWriter(m_dependencies.exportKey, this))
    , m_window(window)
    , m_action(menu.addAction(keyExportText("Export Encryption Key\u2026")))
{
    m_action->setObjectName(QStringLiteral("exportEncryptionKey"));
    m_action->setEnabled(m_dependencies.isAvailable());
    m_dependencies.observe(this, [this] { m_action->setEnabled(m_dependencies.isAvailable()); });
    connect(m_action, &QAction::triggered, this, [this] {
        // Asked again at the click, so that the export does not rest on the item's enabled state
        // alone.
        if (!m_dependencies.isAvailable())
            return;
        m_dependencies.chooseFile(m_window, [self = QPointer<KeyExportCommand>(this)](QString path) {
            if (self)
                self->exportTo(path);
        });
    });
}

// The path is the sheet's key: choosing the same path while its sheet is up keeps that sheet,
// another path replaces it. present() calls the maker before it returns, so path may be held by
// reference there, but the submitted handler runs later and needs a copy. The last callback does
// nothing yet must be callable, because PresentedDialog invokes it on dismissal.
void KeyExportCommand::exportTo(const QString &path)
{
    m_sheet.present(
        path,
        [this, &path] {
            auto *sheet =
                new KeyPassphraseSheet(KeyPassphraseSheet::Purpose::exporting, QFileInfo(path).fileName(), &m_window);
            connect(sheet, &KeyPassphraseSheet::submitted, this,
                [this, path](const QString &passphrase) { write(path, passphrase); });
            return sheet;
        },
        [] {});
}

void KeyExportCommand::write(QString path, QString passphrase)
{
    const QPointer<KeyPassphraseSheet> sheet = qobject_cast<KeyPassphraseSheet *>(m_sheet.dialog());
    if (!sheet)
        return;
    sheet->setBusy(true);
    m_writer->write(path, std::move(passphrase), [this, sheet, path](const std::optional<QString> &refusal) {
        // Closed while the writer was working, the sheet has nowhere to show a refusal, and no
        // alert follows either.
        if (!sheet)
            return;
        sheet->setBusy(false);
        sheet->setError(refusal);
        if (refusal)
            return;
        // A cleared key closes the sheet and returns before either empty callback could be used.
        m_sheet.present(std::nullopt, {}, {});
        announce(path);
    });
}

void KeyExportCommand::announce(const QString &path)
{
    auto *box = new QMessageBox(QMessageBox::Information, keyExportText("Encryption Key Exported"),
        keyExportText("Your encryption key was saved, sealed with your passphrase, to \u201c%1\u201d. On your other "
                      "device, choose Import Key\u2026 and enter the passphrase.")
            .arg(QDir::toNativeSeparators(path)),
        QMessageBox::Ok, &m_window);
    box->setObjectName(QStringLiteral("keyExportedAlert"));
    // The path is shown as it is, even if a folder name looks like markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace quorell
