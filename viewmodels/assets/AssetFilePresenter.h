#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "viewmodels/assets/AssetDownloadState.h"
#include "viewmodels/assets/AssetFileDocument.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class APIDownloader;
class AccessibilityAnnouncer;
class AssetLibraryLoading;
struct Asset;
struct AssetFile;

// Fetches one file of an asset for the library page, places it in a private
// session folder and offers it to the in-app preview (previewURL) or to the
// exporter (isExporting, exportDocument). Files stored as chunked payloads
// download with progress (download), which the banner shows. Only the newest
// operation's result counts; an older one removes what it placed and says
// nothing. The presenter lives in one account's content and goes with it, so
// a result that lands after that finds no presenter. Every failure ends in
// errorMessage, none escapes. Main thread only.
//
// The tree under "QuorellAssetFiles" of the temporary folder: the session
// folder (a fresh UUID, made with the first placed file), in it one 0700
// folder per placed file holding that file, 0600. Removing a placed file
// always removes its folder.
class AssetFilePresenter final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Lists an asset's files and downloads a file whole.
        AssetLibraryLoading &service;
        // The downloader behind the service, for the downloads with progress.
        APIDownloader &downloader;
        AccessibilityAnnouncer &announcer;
        // The user's private temporary folder, which holds "QuorellAssetFiles".
        QString temporaryFolder;
        // Free bytes on the temporary folder's volume, none when unknown;
        // unset reads the volume.
        std::function<std::optional<qint64>()> availableSpace{};
    };

    enum class Field { previewURL, isExporting, exportDocument, exportFilename, errorMessage, download };

    static constexpr QLatin1StringView defaultExportFilename{"Asset"};

    explicit AssetFilePresenter(Dependencies dependencies, QObject *parent = nullptr);
    ~AssetFilePresenter() override;

    // The placed file the preview shows; none while no preview is open.
    const std::optional<QString> &previewURL() const { return m_previewURL; }
    bool isExporting() const { return m_isExporting; }
    const std::optional<AssetFileDocument> &exportDocument() const { return m_exportDocument; }
    const QString &exportFilename() const { return m_exportFilename; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<AssetDownloadState> &download() const { return m_download; }
    const QString &sessionDirectory() const { return m_sessionDirectory; }

    // Closing the preview sets none: the replaced file's folder goes.
    void setPreviewURL(const std::optional<QString> &url);

    // Lists the asset's files and previews the one to show.
    QCoro::Task<void> previewAsset(Asset asset, CancellationToken token = {});
    QCoro::Task<void> previewFile(Asset asset, AssetFile file, CancellationToken token = {});
    // Lists the asset's files, fetches the one to show and opens the exporter.
    QCoro::Task<void> exportAsset(Asset asset, CancellationToken token = {});
    // The exporter's outcome: none when it saved or was dismissed, else the
    // reason it could not save. Ends the export and removes its file.
    void finishExport(const std::optional<QString> &failure);
    // Writes the export to destination, chosen in the exporter, and ends it.
    void saveExport(const QString &destination);
    // Drops the running download from view and forgets its result; the
    // caller cancels the transfer's task.
    void cancelDownload();
    // Drops every result and removes the session folder.
    void reset();

Q_SIGNALS:
    void changed(AssetFilePresenter::Field field);

private:
    enum class Purpose { preview, export_ };

    QUuid startRequest();
    // A new request with nothing of an earlier export left.
    QUuid cleanStart();
    // The asset's file to show or save, chosen from its listing; none when the
    // presenter went, the request was replaced or cancelled, or the listing
    // failed or held nothing (told with failurePrefix).
    QCoro::Task<std::optional<AssetFile>> chooseFile(Asset asset, QUuid requestId, CancellationToken token,
        Purpose purpose, QString failurePrefix);
    // The file fetched and placed in the session for requestId; none when the
    // presenter went, the request was replaced or cancelled, or it failed
    // (told with failurePrefix).
    QCoro::Task<std::optional<QString>> placeFile(Asset asset, AssetFile file, QUuid requestId, CancellationToken token,
        Purpose purpose, QString failurePrefix);
    void fail(const QUuid &requestId, const CancellationToken &token, const std::exception_ptr &failure,
        Purpose purpose, const QString &failurePrefix);
    QCoro::Task<QString> fetchFile(const Asset &asset, const AssetFile &file, const CancellationToken &token);
    QString moveIntoSession(const QString &downloaded, const QString &fileName);
    void endDownload(const QUuid &downloadId);
    void applyDownloadProgress(const QUuid &downloadId, const AssetFile &file, qint64 received, qint64 expected);
    void removeCurrentExport();
    void removeReplacedPreview(const std::optional<QString> &previous);
    bool hasRoomForDownload(qint64 bytes) const;
    bool isCurrent(const QUuid &requestId) const;

    FieldNotifier<AssetFilePresenter, Field> m_notifier{*this, &AssetFilePresenter::changed};
    Dependencies m_deps;
    std::optional<QString> m_previewURL;
    bool m_isExporting = false;
    std::optional<AssetFileDocument> m_exportDocument;
    QString m_exportFilename{defaultExportFilename};
    std::optional<QString> m_errorMessage;
    std::optional<AssetDownloadState> m_download;
    QString m_sessionDirectory;
    std::optional<QUuid> m_activeRequestId;
    std::optional<QString> m_currentExportURL;
};

} // namespace quorell
