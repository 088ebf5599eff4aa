/*
 * Mirrors two presenter fields as dialogs: a new previewURL replaces the open preview, and
 * isExporting opens or closes a save dialog. What a person does in them goes back through
 * setPreviewURL, saveExport and finishExport. A dialog closed from here is disconnected first, so
 * the presenter hears of a person's dismissal but not of its own change coming back.
 */
#include "ui/assets/AssetFilePresentation.h"

#include "ui/cards/ArtifactCardPreview.h"
#include "viewmodels/assets/AssetFilePresenter.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QFileDialog>

namespace quorell {

AssetFilePresentation::AssetFilePresentation(AssetFilePresenter &presenter, std::function<QWidget *()> host,
    QObject *parent)
    : QObject(parent)
    , m_presenter(presenter)
    , m_host(std::move(host))
{
    connect(&m_presenter, &AssetFilePresenter::changed, this, [this](AssetFilePresenter::Field field) {
        if (field == AssetFilePresenter::Field::previewURL)
            followPreview();
        else if (field == AssetFilePresenter::Field::isExporting)
            followExport();
    });
}

// The dialogs belong to their host; leaving the page closes what is open.
AssetFilePresentation::~AssetFilePresentation()
{
    // Deleting a dialog that is still open must not run a handler on this object while it is being
    // destroyed.
    if (m_preview)
        m_preview->disconnect(this);
    if (m_exporter)
        m_exporter->disconnect(this);
    // Either pointer is null once its dialog has been deleted elsewhere, and deleting null does
    // nothing.
    delete m_preview.data();
    delete m_exporter.data();
}

void AssetFilePresentation::followPreview()
{
    const std::optional<QString> &url = m_presenter.previewURL();
    if (m_preview) {
        // Its file is gone or replaced: this preview has nothing more to show.
        m_preview->disconnect(this);
        m_preview->close();
    }
    if (!url)
        return;
    m_preview = new ArtifactCardPreview(*url, QFileInfo(*url).fileName(), m_host());
    connect(m_preview, &QDialog::finished, this, [this, shown = *url] {
        // The URL this preview was opened for is compared with the current one, so a late finish
        // can't clear a newer preview.
        if (m_presenter.previewURL() == shown)
            m_presenter.setPreviewURL(std::nullopt);
    });
    m_preview->open();
}

void AssetFilePresentation::followExport()
{
    if (!m_presenter.isExporting()) {
        if (m_exporter) {
            // Closing a QDialog rejects it, which would otherwise call finishExport for an export
            // that has already ended.
            m_exporter->disconnect(this);
            m_exporter->close();
        }
        return;
    }
    auto *dialog = new QFileDialog(m_host(), QStringLiteral("Save As…"));
    m_exporter = dialog;
    dialog->setObjectName(QLatin1StringView(exportDialogName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->selectFile(m_presenter.exportFilename());
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &destination) {
        m_presenter.saveExport(destination);
    });
    // Dismissed without a choice: the export ends and its file goes.
    connect(dialog, &QDialog::rejected, this, [this] { m_presenter.finishExport(std::nullopt); });
    dialog->open();
}

} // namespace quorell
