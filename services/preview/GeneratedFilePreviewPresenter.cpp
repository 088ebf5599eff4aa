/*
 * Fetches a file's bytes, writes them under a folder made of a per-run and a per-presenter name,
 * and publishes the path through one state setter. Each open takes a new request number, and its
 * continuation goes on only while that number is current, so a later open or a teardown silences
 * it. Teardown removes only this presenter's folder; whole folders of earlier runs go just before
 * the first write of a run.
 */
#include "services/preview/GeneratedFilePreviewPresenter.h"

#include "base/async/CancellationError.h"
#include "platform/files/ProtectedFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

namespace quorell {

namespace {

const QString &previewRunFolderName()
{
    // Created at the first call and then fixed, so all presenters of the process share one run
    // folder and the clean-up can recognise it.
    static const QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return name;
}

QString previewRootFolder(const QString &temporaryFolder)
{
    return temporaryFolder + QStringLiteral("/QuorellGeneratedFilePreviews");
}

// Folders that earlier runs left behind; once per run, before the first use.
void removeEarlierPreviewRuns(const QString &temporaryFolder)
{
    static bool done = false;
    if (done)
        return;
    // Set before the work, so a failed removal is not tried again in this run.
    done = true;
    const QDir root(previewRootFolder(temporaryFolder));
    const QStringList entries = root.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry == previewRunFolderName())
            continue;
        try {
            ProtectedFiles::removeTree(ProtectedFiles::childPath(root.path(), entry));
        } catch (...) {
            // A folder that cannot go now goes at a later run.
        }
    }
}

} // namespace

GeneratedFilePreviewPresenter::GeneratedFilePreviewPresenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_folderName(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

GeneratedFilePreviewPresenter::~GeneratedFilePreviewPresenter()
{
    // Teardown goes through setState, which would otherwise emit changed from an object being
    // destroyed.
    const QSignalBlocker quiet(this);
    tearDown();
}

QString GeneratedFilePreviewPresenter::safeFileName(const QString &name)
{
    QString last = name;
    // Both separators count on every platform: "a/b\c.txt" gives "c.txt", while "docs/" leaves an
    // empty name and so becomes "file".
    const qsizetype slash = std::max(last.lastIndexOf(u'/'), last.lastIndexOf(u'\\'));
    if (slash >= 0)
        last = last.mid(slash + 1);
    if (last.isEmpty() || last == u"." || last == u".." || last.contains(QChar(0)))
        return QStringLiteral("file");
    return last;
}

QString GeneratedFilePreviewPresenter::folder() const
{
    return previewRootFolder(m_deps.temporaryFolder) + u'/' + previewRunFolderName() + u'/' + m_folderName;
}

void GeneratedFilePreviewPresenter::setState(std::optional<QString> previewPath, bool isOpening,
    std::optional<QString> errorMessage)
{
    if (previewPath == m_previewPath && isOpening == m_isOpening && errorMessage == m_errorMessage)
        return;
    m_previewPath = std::move(previewPath);
    m_isOpening = isOpening;
    m_errorMessage = std::move(errorMessage);
    Q_EMIT changed();
}

QCoro::Task<void> GeneratedFilePreviewPresenter::open(QString fileId, QString fileName)
{
    if (m_fetch)
        m_fetch->cancel();
    m_fetch.emplace();
    const CancellationToken token = m_fetch->token();
    // If a second open raises this to 2, the first still holds 1 and returns without touching the
    // state.
    const quint64 request = ++m_request;
    setState(std::nullopt, true, std::nullopt);

    const QPointer<GeneratedFilePreviewPresenter> self(this);
    std::optional<QString> path;
    try {
        const QByteArray bytes = co_await m_deps.fileBytes(fileId, token);
        // The presenter may be gone after the wait, so self must be tested before any member is
        // read.
        if (!self || request != m_request || token.isCancelled())
            co_return;
        removeEarlierPreviewRuns(m_deps.temporaryFolder);
        const QString target = folder();
        ProtectedFiles::ensureFolder(target, m_deps.temporaryFolder);
        const QString file = ProtectedFiles::childPath(target, safeFileName(fileName));
        ProtectedFiles::write(file, bytes);
        // Set only after the write succeeded; an empty path below therefore means failure.
        path = file;
    } catch (...) {
        if (!self || request != m_request || isCancellationError(std::current_exception()))
            co_return;
    }
    if (path) {
        setState(path, false, std::nullopt);
    } else {
        setState(std::nullopt, false, QCoreApplication::translate("GeneratedFilePreviewPresenter",
                                          "Could not open this file."));
    }
}

void GeneratedFilePreviewPresenter::previewClosed()
{
    // A fetch may be running while the old preview closes, so its progress and any error are kept.
    setState(std::nullopt, m_isOpening, m_errorMessage);
}

void GeneratedFilePreviewPresenter::tearDown()
{
    if (m_fetch)
        m_fetch->cancel();
    m_fetch.reset();
    // Makes an open that is still waiting stale, so it cannot write the folder anew after its
    // removal.
    ++m_request;
    try {
        ProtectedFiles::removeTree(folder());
    } catch (...) {
        // Left for the next run's clean-up.
    }
    setState(std::nullopt, false, std::nullopt);
}

} // namespace quorell
