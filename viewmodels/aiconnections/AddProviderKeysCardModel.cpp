/*
 * Decides whether a card asking to connect an AI provider is visible, and which model server on
 * this computer it offers. shown() starts one task that runs checkAccounts() and then
 * findLocalCandidate(); the order matters because the search reads the verdict the check leaves in
 * m_shouldShow. hidden() and the destructor cancel that task, while results already stored stay
 * and spare the next run that step.
 */
#include "viewmodels/aiconnections/AddProviderKeysCardModel.h"

#include "base/async/GuardedAwait.h"
#include "models/providers/OverviewProviderAsk.h"

#include "platform/logging/LoggingCategory.h"

#include <QtCore/QLoggingCategory>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcAddProviderKeysCard, "aiconnections")

} // namespace

AddProviderKeysCardModel::AddProviderKeysCardModel(std::optional<bool> hasUsableProvider, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_hasUsableProvider(hasUsableProvider)
    , m_deps(std::move(dependencies))
{
}

AddProviderKeysCardModel::~AddProviderKeysCardModel()
{
    m_task.cancel();
}

bool AddProviderKeysCardModel::showsPanel() const
{
    // What the caller knows wins for the card's whole life; otherwise the panel stays hidden until
    // the check is done.
    if (m_hasUsableProvider)
        return !*m_hasUsableProvider;
    return m_hasCheckedAccounts && m_shouldShow;
}

void AddProviderKeysCardModel::shown()
{
    if (!m_task.isFinished())
        return;
    m_task = startTaskNow([this](CancellationToken token) { return run(std::move(token)); });
}

void AddProviderKeysCardModel::hidden()
{
    m_task.cancel();
}

QCoro::Task<void> AddProviderKeysCardModel::run(CancellationToken token)
{
    QCoro::Task<void> checking = checkAccounts(token);
    co_await std::move(checking);
    token.throwIfCancelled();
    QCoro::Task<void> finding = findLocalCandidate();
    co_await std::move(finding);
}

QCoro::Task<void> AddProviderKeysCardModel::checkAccounts(CancellationToken token)
{
    if (m_hasUsableProvider || m_hasCheckedAccounts || !m_deps.listAccounts)
        co_return;
    const auto [accounts, failure] = co_await guarded(this, settled(m_deps.listAccounts(token)));
    // Throws before anything is stored, so a check cut short by hidden() is made again next time.
    token.throwIfCancelled();
    const bool wasShowing = showsPanel();
    if (failure) {
        qCInfo(lcAddProviderKeysCard).noquote()
            << QStringLiteral("⚠️ AddProviderKeysCard: Failed to load provider accounts");
        m_shouldShow = false;
    } else {
        m_shouldShow = !OverviewProviderAsk::hasUsableAccount(*accounts);
    }
    // Set after a failed load too, so showing the card again does not retry it.
    m_hasCheckedAccounts = true;
    // Compares visible answers: no usable account turns false into true and signals, while a
    // failure stays false and is silent.
    if (showsPanel() != wasShowing)
        Q_EMIT changed(Field::showsPanel);
}

QCoro::Task<void> AddProviderKeysCardModel::findLocalCandidate()
{
    // Searches only for a visible panel. A caller's false passes even though m_shouldShow is still
    // false, since the check was skipped.
    if (m_hasUsableProvider.value_or(false) || (!m_hasUsableProvider && !m_shouldShow) || m_localCandidate
        || !m_deps.detectLocalProviders)
        co_return;
    const QList<DetectedLocalProvider> found = co_await guarded(this, m_deps.detectLocalProviders());
    if (found.isEmpty())
        co_return;
    std::optional<DetectedLocalProvider> candidate = DetectedLocalProvider::preferred(found.first().provider, found);
    if (candidate)
        m_notifier.assign(m_localCandidate, std::move(candidate), Field::localCandidate);
}

QString AddProviderKeysCardModel::localCandidateTitle(const DetectedLocalProvider &candidate)
{
    return candidate.displayName + QStringLiteral(" is running on this computer");
}

QString AddProviderKeysCardModel::localCandidateDetail(const DetectedLocalProvider &candidate)
{
    return candidate.baseURL
        + (candidate.requiresManualKey ? QStringLiteral(" \u2014 it wants a key of its own.")
                                       : QStringLiteral(" \u2014 no key needed."));
}

} // namespace quorell
