#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Fetches a chat file into a private folder of its own and publishes the
// copy's path for a preview to show. The file name comes from outside: only
// its last component is used, and a name that could leave the folder
// ("", ".", "..") becomes "file". Folders are 0700, files 0600, under
// "QuorellGeneratedFilePreviews" of the user's private temporary folder:
// one folder per run of the app (the first presenter removes those of
// earlier runs), one inside it per presenter. Main thread only.
class GeneratedFilePreviewPresenter final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The file's bytes by its id; fails with the client's errors.
        std::function<QCoro::Task<QByteArray>(QString fileId, CancellationToken token)> fileBytes;
        // The user's private temporary folder; it must exist.
        QString temporaryFolder;
    };

    explicit GeneratedFilePreviewPresenter(Dependencies dependencies, QObject *parent = nullptr);
    // Tears down: the running fetch ends, the folder goes.
    ~GeneratedFilePreviewPresenter() override;

    const std::optional<QString> &previewPath() const { return m_previewPath; }
    bool isOpening() const { return m_isOpening; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }

    // Cancels a fetch still running and starts a new one; on success
    // previewPath is set, on failure errorMessage ("Could not open this
    // file."). isOpening is true while it runs.
    QCoro::Task<void> open(QString fileId, QString fileName);
    // The preview closed: its path is cleared, the copy stays until tearDown.
    void previewClosed();
    // Cancels the fetch, clears every state and removes this presenter's folder.
    void tearDown();

    // The last path component of name, or "file" when that could leave a folder.
    static QString safeFileName(const QString &name);

Q_SIGNALS:
    void changed();

private:
    QString folder() const;
    void setState(std::optional<QString> previewPath, bool isOpening, std::optional<QString> errorMessage);

    Dependencies m_deps;
    QString m_folderName;
    std::optional<CancellationSource> m_fetch;
    quint64 m_request = 0;
    std::optional<QString> m_previewPath;
    bool m_isOpening = false;
    std::optional<QString> m_errorMessage;
};

} // namespace quorell
