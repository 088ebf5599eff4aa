/*
 * Keeps the state of the new-asset form and decides from it what the sheet may do. Form changes go
 * through m_notifier, which names the changed field to the view. Two independent loads start in
 * shown, for the threads and for the upload limits; the limits feed uploadLimit, which canSubmit
 * and fileFooter both consult. Closing goes through tearDown, which stops the submit and gives up
 * a remembered session.
 */
#include "viewmodels/assets/AssetCreationModel.h"

#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "services/assets/AssetLibraryService.h"
#include "viewmodels/assets/AssetCreationTexts.h"

#include <algorithm>

namespace quorell {

// The generic MIME type lets uploadLimit and the file footer work before a file is chosen.
AssetCreationModel::AssetCreationModel(Dependencies dependencies, Inputs inputs, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_inputs(std::move(inputs))
    , m_assetType{QStringLiteral("image")}
    , m_selectedMimeType(QStringLiteral("application/octet-stream"))
    , m_largeUploadKey(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

AssetCreationModel::~AssetCreationModel()
{
    // Does nothing if the sheet was already torn down. It leaves the loads running, so they are
    // cancelled separately below.
    tearDown();
    m_threadsTask.cancel();
    m_capabilitiesTask.cancel();
    m_flashTask.cancel();
}

// The asset type and MIME type are checked first and win over the larger limit. With a
// single-upload maximum of 10 and a file maximum of 100, a deck gets 10; a PNG of type image gets
// 100, or 10 while large files are off.
qint64 AssetCreationModel::uploadLimit(const QString &mimeType) const
{
    static const QStringList singleUploadTypes{QStringLiteral("design_mockup"), QStringLiteral("social_creative"),
        QStringLiteral("chart"), QStringLiteral("deck")};
    if (singleUploadTypes.contains(m_assetType.rawValue) || mimeType == u"image/svg+xml" || mimeType == u"text/html")
        return m_capabilities.singleUploadMaxBytes;
    // Without large files a file above the single upload's maximum has no way up.
    if (!m_capabilities.largeFilesEnabled)
        return std::min(m_capabilities.singleUploadMaxBytes, m_capabilities.maxFileBytes);
    return m_capabilities.maxFileBytes;
}

// The size is checked again although importFile did so, because the asset type or the loaded
// limits may have changed since the file was chosen.
bool AssetCreationModel::canSubmit() const
{
    return m_deps.isKeyVerified() && !text::isBlank(m_title) && !m_isAborting
        && (m_selectedFileData || m_selectedLargeFile) && uploadLimit(m_selectedMimeType) >= m_selectedFileSize
        && (!m_inputs.needsThread || !m_selectedThreadId.isEmpty());
}

QString AssetCreationModel::confirmTitle() const
{
    return m_createdAsset ? QStringLiteral("Retry Upload") : QStringLiteral("Create");
}

QString AssetCreationModel::custodyFooter() const
{
    return assetcreation::custodyFooter(m_custody);
}

AssetCreationModel::FileFooter AssetCreationModel::fileFooter() const
{
    const qint64 limit = uploadLimit(m_selectedMimeType);
    const QString limitText = assetcreation::limitText(limit);
    // Without a file the size is 0, so the ordinary limit text shows.
    if (limit < m_selectedFileSize)
        return {.text = QStringLiteral("This file is larger than the ") + limitText
                + QStringLiteral(" this type can hold. Choose another file or type."),
            .isError = true};
    return {.text = QStringLiteral("Up to ") + limitText
            + QStringLiteral(". The file's name isn't encrypted, so keep anything sensitive out of it."),
        .isError = false};
}

void AssetCreationModel::shown()
{
    // Lets the next tearDown take effect again when the sheet is shown once more.
    m_tornDown = false;
    // Earlier loads are cancelled first, so showing the sheet twice does not leave two of them
    // writing the same fields.
    m_threadsTask.cancel();
    m_capabilitiesTask.cancel();
    m_threadsTask = startTaskNow([this](CancellationToken token) { return loadThreads(std::move(token)); });
    m_capabilitiesTask = startTaskNow([this](CancellationToken token) { return loadCapabilities(std::move(token)); });
}

QCoro::Task<void> AssetCreationModel::loadThreads(CancellationToken token)
{
    // The thread list is needed only where the form asks for a thread.
    if (!m_inputs.needsThread)
        co_return;
    const QPointer<AssetCreationModel> self(this);
    m_notifier.assign(m_isLoadingThreads, true, Field::isLoadingThreads);
    QCoro::Task<QList<Thread>> listing = m_deps.listThreads(m_inputs.wyrleId, token);
    const Settled<QList<Thread>> loaded = co_await guarded(self, settled(std::move(listing)));
    // The loading flag is left alone on purpose: when shown cancelled this load, its replacement
    // has taken the flag over.
    if (token.isCancelled())
        co_return;
    if (loaded.value)
        m_notifier.assign(m_threads, *loaded.value, Field::threads);
    else
        setError(QStringLiteral("Couldn't load the threads. ") + quorell::errorMessage(loaded.failure));
    m_notifier.assign(m_isLoadingThreads, false, Field::isLoadingThreads);
}

QCoro::Task<void> AssetCreationModel::loadCapabilities(CancellationToken token)
{
    const QPointer<AssetCreationModel> self(this);
    QCoro::Task<AssetUploadCapabilities> asking = m_deps.service.uploadCapabilities(token);
    // A failure sets no error line, since the form stays usable with the limits it has.
    const Settled<AssetUploadCapabilities> loaded = co_await guarded(self, settled(std::move(asking)));
    // Without an answer the built-in limits stay.
    if (loaded.value)
        m_notifier.assign(m_capabilities, *loaded.value, Field::capabilities);
}

void AssetCreationModel::setTitle(const QString &title)
{
    m_notifier.assign(m_title, title, Field::title);
}

void AssetCreationModel::setAssetType(const AssetType &type)
{
    m_notifier.assign(m_assetType, type, Field::assetType);
}

void AssetCreationModel::setCustody(AssetCustody custody)
{
    m_notifier.assign(m_custody, custody, Field::custody);
}

void AssetCreationModel::setAssetDescription(const QString &description)
{
    m_notifier.assign(m_assetDescription, description, Field::assetDescription);
}

void AssetCreationModel::setSelectedThreadId(const QString &threadId)
{
    m_notifier.assign(m_selectedThreadId, threadId, Field::selectedThreadId);
}

void AssetCreationModel::keyVerificationChanged()
{
    // No value is stored: canSubmit calls isKeyVerified each time, so the view only has to be told
    // to ask again.
    m_notifier.notify(Field::keyVerification);
}

void AssetCreationModel::cancelAndClose()
{
    // Forgets the session before the sheet is asked to close, so the tearDown that may follow does
    // not abort it again.
    discardLastSession();
    Q_EMIT dismissRequested();
}

void AssetCreationModel::tearDown()
{
    // The sheet's closing and the destructor can both lead here; only the first call acts until
    // shown resets the flag.
    if (m_tornDown)
        return;
    m_tornDown = true;
    // The submit is told to stop before its session is given up.
    m_submitTask.cancel();
    discardLastSession();
}

void AssetCreationModel::setPhase(ActionPhase phase)
{
    m_notifier.assign(m_phase, phase, Field::phase);
}

void AssetCreationModel::setError(std::optional<QString> message)
{
    // An empty message clears the error line.
    m_notifier.assign(m_errorMessage, std::move(message), Field::errorMessage);
}

} // namespace quorell
