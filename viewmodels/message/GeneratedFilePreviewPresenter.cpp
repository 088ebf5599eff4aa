/*
 * Turns a downloaded chat file into a privately staged copy and publishes its path. An open takes
 * over as the active request, awaits the download, moves the file into a new request folder and
 * publishes it only if it is still active. The request id and the cancellation token guard that
 * together, since a download can finish after it was superseded. Whatever is not published is
 * deleted, and replacing a published path deletes the folder of the old one.
 */
#include "viewmodels/message/GeneratedFilePreviewPresenter.h"

#include "api/chatfiles/UploadAPI.h"
#include "api/client/downloads/APIDownloader.h"
#include "base/async/CancellationError.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>

#include <stdexcept>

namespace quorell {

namespace {

QString previewUpperUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString previewDefaultRoot(const QString &temporaryFolder)
{
    return temporaryFolder + QStringLiteral("/QuorellGeneratedFilePreviews");
}

// Removal errors are never reported: what stays goes at a later run's sweep.
void previewRemoveQuietly(const QString &path)
{
    try {
        ProtectedFiles::removeTree(path);
    } catch (...) {
    }
}

// Once per root and run, before the first session folder exists: the root
// goes with every entry earlier runs left, hidden ones included, and comes
// back with the first staged file. Never through a link: a link at the root
// or inside it is removed itself, whatever it points to.
void previewSweepStaleSessions(const QString &root)
{
    static QSet<QString> swept;
    if (swept.contains(root))
        return;
    // Recorded before the removal, so a second presenter on the same root can't delete the first
    // one's session folder, even when the removal failed.
    swept.insert(root);
    previewRemoveQuietly(root);
}

// Covers line breaks and other controls, and invisible format characters such as U+202E, which can
// make a name display in another order than it is stored.
bool previewDropsScalar(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

GeneratedFilePreviewPresenter::GeneratedFilePreviewPresenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    const QString root = m_deps.rootFolder.value_or(previewDefaultRoot(m_deps.temporaryFolder));
    if (!m_deps.rootFolder)
        previewSweepStaleSessions(root);
    // Only the path is settled here; the folder itself is made when the first file is staged.
    m_sessionFolder = root + u'/' + previewUpperUuid();
}

GeneratedFilePreviewPresenter::~GeneratedFilePreviewPresenter()
{
    // The teardown below still changes fields, and listeners must not be called back into an
    // object that is being destroyed.
    const QSignalBlocker quiet(this);
    tearDown();
}

QString GeneratedFilePreviewPresenter::previewFileName(const QString &name)
{
    // Without a separator both searches give -1, so the whole name is kept. For "a/b\c.txt" they
    // give 1 and 3, which leaves "c.txt"; a name ending in a separator leaves nothing and takes
    // the fallback below.
    const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    const QString last = name.mid(separator + 1);
    QString kept;
    kept.reserve(last.size());
    // Walks whole code points, so a character stored as a surrogate pair is judged and kept as
    // one.
    for (const char32_t scalar : last.toUcs4()) {
        if (!previewDropsScalar(scalar))
            kept.append(QString::fromUcs4(&scalar, 1));
    }
    const QString trimmed = kept.trimmed();
    if (trimmed.isEmpty() || trimmed == u"." || trimmed == u"..")
        return QStringLiteral("Generated file");
    return trimmed;
}

void GeneratedFilePreviewPresenter::setPreviewPath(std::optional<QString> path)
{
    // Copied first because the assignment overwrites it. The old folder goes only after the new
    // path is in place, and not at all when the path is unchanged.
    const std::optional<QString> old = m_previewPath;
    if (m_notifier.assign(m_previewPath, std::move(path), Field::previewPath) && old)
        removeRequestFolderOf(*old);
}

void GeneratedFilePreviewPresenter::removeRequestFolderOf(const QString &path) const
{
    // Only a folder this presenter made, "<session>/<request>/<name>": a path
    // written from outside that is no staged copy keeps its folder.
    const QString prefix = m_sessionFolder + u'/';
    if (!path.startsWith(prefix))
        return;
    // With the session prefix cut off, "R/a.pdf" has exactly one slash and names request folder
    // "R". "a.pdf" has none and "R/x/a.pdf" has two, so both are left alone.
    const QStringView rest = QStringView(path).sliced(prefix.size());
    const qsizetype slash = rest.indexOf(u'/');
    if (slash < 0 || rest.indexOf(u'/', slash + 1) >= 0)
        return;
    try {
        previewRemoveQuietly(ProtectedFiles::childPath(m_sessionFolder, rest.first(slash).toString()));
    } catch (...) {
    }
}

QCoro::Task<void> GeneratedFilePreviewPresenter::open(QString fileId, QString fileName)
{
    // The older download is cancelled before its source is replaced; the new id then makes the
    // older request's later results count for nothing.
    if (m_downloadTask)
        m_downloadTask->cancel();
    const QUuid request = QUuid::createUuid();
    m_activeRequest = request;
    m_downloadTask.emplace();
    const CancellationToken token = m_downloadTask->token();
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_notifier.assign(m_isOpening, true, Field::isOpening);

    // The presenter may be destroyed during the await, so the code after it checks this pointer
    // before touching a member. The download function is copied for the same reason.
    const QPointer<GeneratedFilePreviewPresenter> self(this);
    const Download download = m_deps.download;
    std::optional<QString> staged;
    try {
        const QString downloaded = co_await download(fileId, token);
        // The temporary file belongs to this coroutine by now, so it is removed even with no
        // presenter left to show it.
        if (!self) {
            previewRemoveQuietly(downloaded);
            co_return;
        }
        staged = stageDownloadedFile(downloaded, fileName);
        // A cancellation noticed here goes through the catch block, which removes the folder just
        // staged.
        token.throwIfCancelled();
        if (m_activeRequest == request) {
            setPreviewPath(staged);
        } else {
            previewRemoveQuietly(QFileInfo(*staged).path());
        }
    } catch (...) {
        if (staged)
            previewRemoveQuietly(QFileInfo(*staged).path());
        // Only our own cancellation is silent; a download that reports a
        // cancelled load of its own is a failure like any other.
        if (self && !isCancelled(std::current_exception()) && m_activeRequest == request) {
            m_notifier.assign(m_errorMessage,
                QCoreApplication::translate("GeneratedFilePreviewPresenter", "Could not open this file."),
                Field::errorMessage);
        }
    }
    if (self)
        finishRequest(request);
}

QString GeneratedFilePreviewPresenter::stageDownloadedFile(const QString &downloaded, const QString &fileName)
{
    // This function owns the download from the start: each exit before a successful move deletes
    // it, including the throws for a missing or empty file.
    bool moved = false;
    const auto removeUnmoved = qScopeGuard([&] {
        if (!moved)
            previewRemoveQuietly(downloaded);
    });
    const QFileInfo info(downloaded);
    if (!info.exists())
        throw std::runtime_error("downloaded file missing");
    if (info.size() <= 0)
        throw std::runtime_error("empty file");

    // A new folder for each file lets two copies with the same name exist side by side, so the old
    // one can stay shown until it is replaced.
    const QString requestFolder = m_sessionFolder + u'/' + previewUpperUuid();
    // The folder that holds the root: for a rootFolder of "/x/previews" this is "/x", otherwise
    // the temporary folder.
    const QString within = m_deps.rootFolder ? QFileInfo(*m_deps.rootFolder).path() : m_deps.temporaryFolder;
    ProtectedFiles::ensureFolder(requestFolder, within);
    const QString destination = ProtectedFiles::childPath(requestFolder, previewFileName(fileName));
    moved = QFile::rename(downloaded, destination);
    // If the move worked but the permissions failed, the file already lies in the request folder
    // and goes with it.
    if (!moved || !QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner)) {
        previewRemoveQuietly(requestFolder);
        throw std::runtime_error("could not stage the file");
    }
    return destination;
}

void GeneratedFilePreviewPresenter::finishRequest(const QUuid &request)
{
    // A superseded request ends here without clearing the newer one's token source or its opening
    // state.
    if (m_activeRequest != request)
        return;
    m_downloadTask.reset();
    m_activeRequest.reset();
    m_notifier.assign(m_isOpening, false, Field::isOpening);
}

void GeneratedFilePreviewPresenter::startOpening(QString fileId, QString fileName)
{
    m_openings.startNow([this, fileId = std::move(fileId), fileName = std::move(fileName)](CancellationToken) {
        return open(fileId, fileName);
    });
}

void GeneratedFilePreviewPresenter::tearDown()
{
    if (m_downloadTask)
        m_downloadTask->cancel();
    m_downloadTask.reset();
    // Cleared so that a download still finishing matches no active request and can't publish or
    // report an error.
    m_activeRequest.reset();
    setPreviewPath(std::nullopt);
    m_notifier.assign(m_isOpening, false, Field::isOpening);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // The path is kept in the member, so a later open builds the same session folder again.
    previewRemoveQuietly(m_sessionFolder);
}

GeneratedFilePreviewPresenter::Download previewDownloadThrough(APIDownloader &downloader)
{
    return [&downloader](QString fileId, CancellationToken token) {
        return UploadAPI::streamChatFile(std::move(fileId), downloader, std::move(token));
    };
}

} // namespace quorell
