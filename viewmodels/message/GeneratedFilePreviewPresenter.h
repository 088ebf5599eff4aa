#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIDownloader;

// Fetches one conversation file by its id into a private folder and
// publishes the local copy's path for an in-app preview. One session folder
// per presenter (an upper-case UUID) inside "QuorellGeneratedFilePreviews"
// of the user's private temporary folder; one request folder (0700) per
// downloaded file inside it, the file itself 0600 under its cleaned name.
// At most one copy is shown; a newer open supersedes an older one, and only
// the active request publishes. The first presenter made for the standard
// root in a run removes whatever earlier runs left there, never following a
// link. Main thread only.
class GeneratedFilePreviewPresenter final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        previewPath,
        isOpening,
        errorMessage,
    };

    // The chat file as a temporary file the caller then owns; fails with the
    // client's errors, Cancelled when the token fires.
    using Download = std::function<QCoro::Task<QString>(QString fileId, CancellationToken token)>;

    struct Dependencies
    {
        Download download;
        // The user's private temporary folder; it exists.
        QString temporaryFolder;
        // Replaces "QuorellGeneratedFilePreviews" of temporaryFolder; never swept.
        std::optional<QString> rootFolder{};
    };

    explicit GeneratedFilePreviewPresenter(Dependencies dependencies, QObject *parent = nullptr);
    // Cancels a running download and removes the session folder.
    ~GeneratedFilePreviewPresenter() override;

    const std::optional<QString> &previewPath() const { return m_previewPath; }
    bool isOpening() const { return m_isOpening; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const QString &sessionFolder() const { return m_sessionFolder; }

    // Downloads GET "/chat/file/{id}/download" and publishes the copy named
    // by fileName; a failure of any kind gives "Could not open this file.".
    // A copy already shown stays until the new one replaces it. Never throws.
    QCoro::Task<void> open(QString fileId, QString fileName);
    // open() started now as the presenter's own task: a view's Open button.
    void startOpening(QString fileId, QString fileName);
    // The preview closing writes nothing here: a path that replaces a
    // different one removes the folder of the one it replaces, when that is
    // one of this presenter's request folders.
    void setPreviewPath(std::optional<QString> path);
    // Cancels the download, clears every state and removes the session
    // folder. open() works again afterwards.
    void tearDown();

    // The last part of name (split at "/" and "\"), without control and
    // format characters, trimmed; "Generated file" when that is empty, "."
    // or "..".
    static QString previewFileName(const QString &name);

Q_SIGNALS:
    void changed(quorell::GeneratedFilePreviewPresenter::Field field);

private:
    QString stageDownloadedFile(const QString &downloaded, const QString &fileName);
    void finishRequest(const QUuid &request);
    void removeRequestFolderOf(const QString &path) const;

    Dependencies m_deps;
    QString m_sessionFolder;
    std::optional<QString> m_previewPath;
    bool m_isOpening = false;
    std::optional<QString> m_errorMessage;
    std::optional<QUuid> m_activeRequest;
    std::optional<CancellationSource> m_downloadTask;
    TaskGroup m_openings;
    FieldNotifier<GeneratedFilePreviewPresenter, Field> m_notifier{*this, &GeneratedFilePreviewPresenter::changed};
};

// The default download: the body streamed to a fresh 0600 file in the
// downloader's temporary folder as it arrives, never whole in memory, however
// large the file. The downloader must outlive the function.
GeneratedFilePreviewPresenter::Download previewDownloadThrough(APIDownloader &downloader);

} // namespace quorell
