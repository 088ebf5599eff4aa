/*
 * Resolves asset ids in a task and publishes the outcome field by field. open() stores a new
 * request id and starts resolve(), which compares that id once the loader is done and before it
 * touches any state. Results pass through setTarget(), which moves the generation that open-asset
 * bindings check when they write.
 */
#include "viewmodels/mobile/MobileAssetNavigationModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"

#include <utility>

namespace quorell {

MobileAssetNavigationModel::MobileAssetNavigationModel(Loader loader, QObject *parent)
    : QObject(parent)
    , m_loader(std::move(loader))
{
}

std::optional<AnalyticsSurface> MobileAssetNavigationModel::analyticsSurface() const
{
    if (!m_target)
        return std::nullopt;
    return m_openAssetId ? AnalyticsSurface::assetDetail : AnalyticsSurface::assets;
}

void MobileAssetNavigationModel::open(const QString &assetId)
{
    m_notifier.assign(m_requests, m_requests + 1, Field::requests);
    m_requestTask.cancel();
    // Stored before the task is started, so resolve() finds its own id even if it runs straight
    // away.
    const QUuid requestId = QUuid::createUuid();
    m_requestId = requestId;
    m_notifier.assign(m_isResolving, true, Field::isResolving);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    m_requestTask = startTaskNow(
        [this, requestId, assetId](CancellationToken token) { return resolve(requestId, assetId, std::move(token)); });
}

// The parameters are taken by value because the coroutine still uses them after the call that
// started it has returned.
QCoro::Task<void> MobileAssetNavigationModel::resolve(QUuid requestId, QString assetId, CancellationToken token)
{
    const Settled<Asset> outcome = co_await guarded(this, settled([&] { return m_loader(std::move(assetId), token); }));
    // Only the newest request may change anything, whatever its loader did with the token.
    if (m_requestId != requestId)
        co_return;
    // A cancellation is not shown as an error; it falls through and only ends the resolving state.
    if (outcome.failure && !isCancellationError(outcome.failure)) {
        m_notifier.assign(m_isResolving, false, Field::isResolving);
        m_notifier.assign(m_errorMessage,
            QStringLiteral("The asset could not be opened. ") + quorell::errorMessage(outcome.failure),
            Field::errorMessage);
        co_return;
    }
    // An asset that arrives although the token was cancelled is dropped, yet the resolving flag
    // below is still cleared.
    if (outcome.value && !token.isCancelled())
        setTarget(*outcome.value);
    m_notifier.assign(m_isResolving, false, Field::isResolving);
}

void MobileAssetNavigationModel::clear()
{
    m_requestTask.cancel();
    // An empty id equals no request id, so a pending resolve() returns early. It then never clears
    // the resolving flag, which is why that happens here.
    m_requestId.reset();
    m_notifier.assign(m_isResolving, false, Field::isResolving);
    setTarget(std::nullopt);
}

void MobileAssetNavigationModel::dismissTarget()
{
    setTarget(std::nullopt);
}

void MobileAssetNavigationModel::setTarget(std::optional<Asset> target)
{
    const auto idOf = [](const std::optional<Asset> &asset) { return asset ? std::optional(asset->id) : std::nullopt; };
    // Two empty targets count as equal. Going from asset A to a fresh record of A keeps the
    // generation and the open detail; A, none, A moves the generation by two.
    if (idOf(target) != idOf(m_target)) {
        ++m_targetGeneration;
        m_notifier.assign(m_openAssetId, std::nullopt, Field::openAssetId);
    }
    m_target = std::move(target);
    // A fresh record of the same asset is news too.
    m_notifier.notify(Field::target);
}

QString MobileAssetNavigationModel::errorAlertMessage() const
{
    return m_errorMessage.value_or(QStringLiteral("The asset could not be opened."));
}

void MobileAssetNavigationModel::dismissError()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

MobileAssetNavigationModel::OpenAssetBinding::OpenAssetBinding(MobileAssetNavigationModel &model, qint64 generation)
    : m_model(&model)
    , m_generation(generation)
{
}

std::optional<QString> MobileAssetNavigationModel::OpenAssetBinding::value() const
{
    // Only writes check the generation; a read gives the current open asset, or none once the
    // model is gone.
    return m_model ? m_model->m_openAssetId : std::nullopt;
}

void MobileAssetNavigationModel::OpenAssetBinding::set(const std::optional<QString> &assetId) const
{
    if (m_model && m_model->m_targetGeneration == m_generation)
        m_model->m_notifier.assign(m_model->m_openAssetId, assetId, Field::openAssetId);
}

MobileAssetNavigationModel::OpenAssetBinding MobileAssetNavigationModel::openAssetBinding()
{
    return OpenAssetBinding(*this, m_targetGeneration);
}

} // namespace quorell
