/*
 * Keeps the local-tools switch and the relay-wanted mark in memory and in the stored defaults, and
 * tells the service about changes. Changing either one ends in scheduleSync(), which leaves
 * connecting or disconnecting to the sync. The analytics attempt opened by switching on stays here
 * until a connect finishes it or the next flip discards it. Claude runs are checked against the
 * allowed folders when the folder list changes and when local tools go off.
 */
#include "localagent/service/LocalAgentSwitches.h"

#include "localagent/service/LocalAgentDefaults.h"
#include "localagent/service/LocalAgentRuntimes.h"
#include "localagent/service/LocalAgentService.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QSet>

#include <utility>

namespace quorell {

// Reads both values through the service's m_defaults, which must therefore exist before this
// object is made.
LocalAgentSwitches::LocalAgentSwitches(LocalAgentService &service)
    : QObject(&service)
    , m_service(service)
    , m_isUserEnabled(service.m_defaults->isEnabled())
    , m_relayWantedUid(service.m_defaults->relayWantedUid())
{
    // Every change after the first list, a pass of the main loop later.
    connect(&service.m_deps.runtimes, &LocalAgentRuntimes::allowedFoldersChanged, this,
        &LocalAgentSwitches::stopClaudeRunsOutsideAllowedFolders, Qt::QueuedConnection);
}

bool LocalAgentSwitches::isRelayWantedForCurrentUser() const
{
    if (!m_relayWantedUid)
        return false;
    // A mark left by another account stays stored but counts as not wanted; so does any mark while
    // nobody is signed in.
    const std::optional<QString> uid = m_service.m_deps.currentUserID();
    return uid && *uid == *m_relayWantedUid;
}

void LocalAgentSwitches::setUserEnabled(bool enabled, AnalyticsEntryPoint entryPoint)
{
    if (enabled == m_isUserEnabled)
        return;
    AnalyticsService &analytics = m_service.m_deps.analytics;
    // The attempt of switching on ends without an event once the switch flips back.
    if (const std::optional<FeatureAttempt> open = std::exchange(m_localToolsOnAttempt, std::nullopt))
        analytics.discardAttempt(open->id);
    const FeatureAttempt attempt = analytics.startFeatureAttempt(
        enabled ? FeatureAction::settingsLocalAgentOn : FeatureAction::settingsLocalAgentOff, entryPoint, std::nullopt);
    // Stored before the switch is assigned, because that schedules the sync whose connect may
    // finish this attempt.
    if (enabled)
        m_localToolsOnAttempt = attempt;
    assignUserEnabled(enabled);
}

void LocalAgentSwitches::assignUserEnabled(bool enabled)
{
    // The new value is in memory and in the defaults before the signal, so a listener that reads
    // either one sees the flip.
    m_isUserEnabled = enabled;
    m_service.m_defaults->setEnabled(enabled);
    m_service.notify(LocalAgentService::Field::isUserEnabled);
    if (!enabled)
        stopClaudeRunsOutsideAllowedFolders();
    // A flip is the user's retry after a refused registration.
    m_service.setFatalRegistrationError(false);
    // Comes after the fatal flag is cleared, since a sync does not connect while that flag is set.
    m_service.scheduleSync();
}

void LocalAgentSwitches::markRelayWanted()
{
    const std::optional<QString> uid = m_service.m_deps.currentUserID();
    if (!uid)
        return;
    assignRelayWantedUid(uid);
    // Marked by the account that just connected Claude here: nothing to check.
    m_relayAccountChecked = true;
    m_service.scheduleSync();
}

void LocalAgentSwitches::clearRelayWanted()
{
    forgetRelayWanted();
    m_service.scheduleSync();
}

void LocalAgentSwitches::forgetRelayWanted()
{
    // Clears the mark without scheduling a sync; clearRelayWanted() is the variant that does both.
    assignRelayWantedUid(std::nullopt);
}

void LocalAgentSwitches::assignRelayWantedUid(const std::optional<QString> &uid)
{
    // Written even when the value in memory is the same; only the signal is kept for real changes.
    m_service.m_defaults->setRelayWantedUid(uid);
    if (m_relayWantedUid == uid)
        return;
    m_relayWantedUid = uid;
    m_service.notify(LocalAgentService::Field::relayWantedUid);
}

void LocalAgentSwitches::finishLocalToolsAttempt(const std::optional<FeatureAttempt> &attempt, bool succeeded,
    AnalyticsFailureCategory failureCategory)
{
    // An older connect never closes a newer attempt.
    if (!attempt || !m_localToolsOnAttempt || *attempt != *m_localToolsOnAttempt)
        return;
    // Reset first, so a second call with the same attempt does nothing. After on, off and on
    // again, a late connect from the first on no longer matches and leaves the newer attempt open.
    m_localToolsOnAttempt.reset();
    m_service.m_deps.analytics.finishFeatureAttempt(attempt->id, attempt->action,
        succeeded ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
        succeeded ? std::nullopt : std::optional<AnalyticsFailureCategory>(failureCategory));
}

void LocalAgentSwitches::stopClaudeRunsOutsideAllowedFolders()
{
    LocalAgentRuntimes &runtimes = m_service.m_deps.runtimes;
    // Stays empty while local tools are off, so every run with a folder is then stopped. With f1
    // allowed and runs in f1, f2 and no folder, only the f2 run fails; with the switch off, f1 and
    // f2 do.
    QSet<QString> allowed;
    if (m_isUserEnabled) {
        const QStringList ids = runtimes.allowedFolderIds();
        allowed = QSet<QString>(ids.cbegin(), ids.cend());
    }
    for (const LocalAgentRuntimes::ClaudeAgentRun &run : runtimes.claudeAgentRuns()) {
        if (!run.folderId || allowed.contains(*run.folderId))
            continue;
        // The turn id is copied into the task, because the loop's run reference is no longer valid
        // when the task runs later.
        m_tasks.startLater(
            [&runtimes, turnId = run.turnId](CancellationToken) { return runtimes.failFolderUnavailable(turnId); });
    }
}

} // namespace quorell
