#pragma once

#include "base/async/TaskGroup.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/AttemptVocabulary.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class LocalAgentService;

// The user's switches of the local agent: local tools on this machine (with
// the analytics attempt of switching them on), and the relay-wanted mark of
// the one account that connected Claude here, which keeps the relay up while
// local tools are off. A change schedules the service's sync. Main thread only.
class LocalAgentSwitches final : public QObject
{
    Q_OBJECT

public:
    explicit LocalAgentSwitches(LocalAgentService &service);

    bool isUserEnabled() const { return m_isUserEnabled; }
    std::optional<QString> relayWantedUid() const { return m_relayWantedUid; }
    bool isRelayWantedForCurrentUser() const;
    std::optional<FeatureAttempt> localToolsOnAttempt() const { return m_localToolsOnAttempt; }
    // The mark was checked against the backend's accounts in this run.
    bool isRelayAccountChecked() const { return m_relayAccountChecked; }
    void setRelayAccountChecked(bool checked) { m_relayAccountChecked = checked; }

    void setUserEnabled(bool enabled, AnalyticsEntryPoint entryPoint);
    void markRelayWanted();
    void clearRelayWanted();
    // The mark gone without a sync: the account binding's reset.
    void forgetRelayWanted();
    void finishLocalToolsAttempt(const std::optional<FeatureAttempt> &attempt, bool succeeded,
        AnalyticsFailureCategory failureCategory);
    void stopClaudeRunsOutsideAllowedFolders();

private:
    void assignUserEnabled(bool enabled);
    void assignRelayWantedUid(const std::optional<QString> &uid);

    LocalAgentService &m_service;
    bool m_isUserEnabled = false;
    std::optional<QString> m_relayWantedUid;
    bool m_relayAccountChecked = false;
    std::optional<FeatureAttempt> m_localToolsOnAttempt;
    TaskGroup m_tasks;
};

} // namespace quorell
