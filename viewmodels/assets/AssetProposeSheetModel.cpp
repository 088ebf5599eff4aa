/*
 * Fills the propose sheet with threads and existing proposals, then sends the viewer's pick as a
 * new proposal or as a new version of an old one. load and retry both run loadChoices, which
 * publishes the threads before the proposals are in. proposeIn and addVersionTo build a request
 * and hand it to send, which lets one through at a time. runSend then finishes the analytics
 * attempt, reports the outcome and emits sent on success, testing its pointer first because the
 * model may be gone.
 */
#include "viewmodels/assets/AssetProposeSheetModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/assets/AssetProposalChange.h"

#include <QtCore/QLocale>
#include <QtCore/QUuid>

namespace quorell {

const QString AssetProposeSheetModel::loadFailedText = QStringLiteral("The threads to propose in could not be loaded.");
const QString AssetProposeSheetModel::noThreadText = QStringLiteral(
    "No thread in this wyrle has someone else on it with you yet. Add a person to a thread, then propose it there.");

AssetProposeSheetModel::AssetProposeSheetModel(AssetProposeSheetRequest request, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_deps(std::move(dependencies))
{
}

AssetProposeSheetModel::~AssetProposeSheetModel()
{
    m_load.cancel();
}

// Draws a key on the first call for a thread and returns the stored one afterwards: calls for A, B
// and A give two keys, the third call repeating the first. The map is not cleared after a failed
// send, so a retry carries the same key.
QString AssetProposeSheetModel::idempotencyKey(const QString &threadId)
{
    auto found = m_idempotencyKeys.find(threadId);
    if (found == m_idempotencyKeys.end())
        found = m_idempotencyKeys.insert(threadId, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    return *found;
}

void AssetProposeSheetModel::load()
{
    // Without this, an older load could write its lists over those of the newer one.
    m_load.cancel();
    m_load = m_loads.startNow([this](CancellationToken token) { return loadChoices(std::move(token)); });
}

void AssetProposeSheetModel::cancelLoad()
{
    // A load begun by retry is not held in m_load and runs on. A load cut short here writes
    // nothing more, so isLoading stays true until a later one finishes.
    m_load.cancel();
}

void AssetProposeSheetModel::retry()
{
    // Not the shown sheet's load: it is not ended by hiding, only by the model going.
    m_loads.startLater([this](CancellationToken token) { return loadChoices(std::move(token)); });
}

QCoro::Task<void> AssetProposeSheetModel::loadChoices(CancellationToken token)
{
    const QPointer<AssetProposeSheetModel> self(this);
    // An asset without a wyrle has nothing to list, so loading ends with no error and no request.
    if (!m_request.asset.wyrleId) {
        m_notifier.assign(m_isLoading, false, Field::isLoading);
        co_return;
    }
    const QString wyrleId = *m_request.asset.wyrleId;
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);

    // The three start together; the first failure ends the two others.
    CancellationSource requests(token);
    const AssetProposalOperations &ops = m_deps.operations;
    // QCoro tasks begin when they are created, so making all three before the first await lets the
    // requests overlap.
    QCoro::Task<Settled<QList<AssetProposalThread>>> proposalThreads =
        settled(ops.listProposalThreads(wyrleId, requests.token()));
    QCoro::Task<Settled<QList<Thread>>> wyrleThreads = settled(ops.listThreads(wyrleId, requests.token()));
    QCoro::Task<Settled<QList<AssetProposal>>> proposals = settled(ops.listProposals(wyrleId, requests.token()));

    // Keeps the first failure in the order of the awaits. Requests cancelled because of it may
    // fail with a cancellation error, which must not replace the real cause: the check further
    // down would then end the load without a message.
    std::exception_ptr failure;
    const Settled<QList<AssetProposalThread>> listed = co_await std::move(proposalThreads);
    if (listed.failure) {
        failure = listed.failure;
        requests.cancel();
    }
    const Settled<QList<Thread>> threadList = co_await std::move(wyrleThreads);
    if (!failure && threadList.failure) {
        failure = threadList.failure;
        requests.cancel();
    }
    // Tests the load's own token and not the one from requests, so a cancel made after a failure
    // still leads to the error text below.
    if (!self || token.isCancelled())
        co_return;
    if (!failure) {
        // A thread named twice shows once, with the people of its first row.
        QHash<QString, QStringList> peopleByThread;
        for (const AssetProposalThread &row : *listed.value) {
            if (!peopleByThread.contains(row.threadId))
                peopleByThread.insert(row.threadId, row.people);
        }
        // Keeps the order of threadList and only the threads found in both answers: rows for t1,
        // t2, t1 and threads t2, t3 offer t2 alone.
        QList<ThreadChoice> offered;
        for (const Thread &thread : *threadList.value) {
            if (const auto people = peopleByThread.constFind(thread.id); people != peopleByThread.cend())
                offered.append({.thread = thread, .people = *people});
        }
        // Published while isLoading is still true, so the threads need not wait for the proposals.
        // They stay if the proposals then fail.
        m_notifier.assign(m_threads, offered, Field::threads);
    }
    // Awaited after an earlier failure as well, but its own failure counts only if there was none
    // before.
    const Settled<QList<AssetProposal>> proposalList = co_await std::move(proposals);
    if (!self || token.isCancelled())
        co_return;
    if (!failure && proposalList.failure)
        failure = proposalList.failure;
    if (failure) {
        if (isCancellationError(failure))
            co_return;
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        m_notifier.assign(m_errorMessage, loadFailedText, Field::errorMessage);
        m_notifier.assign(m_isLoading, false, Field::isLoading);
        co_return;
    }
    QList<AssetProposal> versionsOf;
    for (const AssetProposal &proposal : *proposalList.value) {
        // A proposal whose current asset is already this one is left out, as adding it again would
        // bring no new version.
        if (proposal.viewer.canAddVersion && proposal.currentAssetId != m_request.asset.id)
            versionsOf.append(proposal);
    }
    m_notifier.assign(m_versionsOf, versionsOf, Field::versionsOf);
    m_notifier.assign(m_isLoading, false, Field::isLoading);
}

void AssetProposeSheetModel::proposeIn(const QString &threadId)
{
    const QString key = idempotencyKey(threadId);
    // A first proposal replaces no asset, so didChange later gets an empty extra id.
    send([propose = m_deps.operations.proposeInThread, assetId = m_request.asset.id, threadId,
             key](QString userId) { return propose(assetId, threadId, key, std::move(userId)); },
        std::nullopt);
}

void AssetProposeSheetModel::addVersionTo(const QString &proposalId)
{
    // Only an id from the loaded list is accepted, because the expected version comes from that
    // row. If the row says 3, the request carries 3 even when the server has moved on since.
    const auto chosen = std::find_if(m_versionsOf.cbegin(), m_versionsOf.cend(),
        [&proposalId](const AssetProposal &proposal) { return proposal.id == proposalId; });
    if (chosen == m_versionsOf.cend())
        return;
    const qint64 expectedVersion = chosen->version;
    send([add = m_deps.operations.addVersion, proposalId, assetId = m_request.asset.id,
             expectedVersion](QString userId) { return add(proposalId, assetId, expectedVersion, std::move(userId)); },
        chosen->currentAssetId);
}

void AssetProposeSheetModel::send(std::function<QCoro::Task<AssetProposal>(QString userId)> request,
    std::optional<QString> replacedAssetId)
{
    // Both early returns come before the attempt is committed, so there is nothing to finish.
    if (m_isSending)
        return;
    if (!m_deps.account.isCurrent())
        return;
    m_notifier.assign(m_isSending, true, Field::isSending);
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
    // After a failed send the presenter's attempt is finished: this gives a fresh one.
    const FeatureAttempt attempt = m_deps.analytics.commitFeatureAttempt(m_request.attempt);
    // Stored back so that the next send starts from this attempt and not from the one the sheet
    // opened with.
    m_request.attempt = attempt;
    startTaskLater([self = QPointer<AssetProposeSheetModel>(this), analytics = std::ref(m_deps.analytics), attempt,
                       uid = m_deps.account.accountId(), request, replacedAssetId](CancellationToken) {
        return runSend(self, analytics, attempt, uid, request, replacedAssetId);
    });
}

// Owns copies of its arguments and holds the analytics service by reference, so the attempt is
// finished even when the sheet has been deleted meanwhile.
QCoro::Task<void> AssetProposeSheetModel::runSend(QPointer<AssetProposeSheetModel> self,
    std::reference_wrapper<AnalyticsService> analytics, FeatureAttempt attempt, QString userId,
    std::function<QCoro::Task<AssetProposal>(QString userId)> request, std::optional<QString> replacedAssetId)
{
    const Settled<AssetProposal> result = co_await settled(request(userId));
    if (result.failure)
        analytics.get().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(result.failure));
    else
        analytics.get().finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    if (!self)
        co_return;
    // Read once and used again for sent, so both steps agree even if the account changes during
    // the callbacks between them.
    const bool sameAccount = self->m_deps.account.isCurrent();
    if (sameAccount && !result.failure) {
        self->m_deps.operations.didChange(*result.value, replacedAssetId);
        self->m_deps.announce(QStringLiteral("Proposed. ") + result.value->approvalsLine().value_or(QString())
            + QLatin1Char('.'));
    } else if (sameAccount) {
        const QString text = assetProposalActionErrorText(result.failure);
        self->m_notifier.assign(self->m_errorMessage, text, Field::errorMessage);
        self->m_deps.announce(text);
    }
    // Cleared after an account change too. sent comes last because its receiver may close the
    // sheet; nothing here touches self after it.
    self->m_notifier.assign(self->m_isSending, false, Field::isSending);
    if (sameAccount && !result.failure)
        Q_EMIT self->sent();
}

QString AssetProposeSheetModel::peopleLine(const QStringList &people)
{
    // The separators and the joining word come from the default locale: A, B and C give "With A,
    // B, and C" in American English.
    return QStringLiteral("With ") + QLocale().createSeparatedList(people);
}

QString AssetProposeSheetModel::versionLine(const AssetProposal &proposal)
{
    return QStringLiteral("Now version ") + QString::number(proposal.version) + QStringLiteral(" \u00b7 ")
        + proposal.approvalsLine().value_or(QString());
}

} // namespace quorell
