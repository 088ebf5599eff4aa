#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/appstate/AppState.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The values one flow leaves in the app state for another screen to act on:
// the connected-app sign-in running in the browser, the thread a finished
// hand-off opens, the invitation being accepted with its link's origin and
// its error, and the settings pane asked for with where it was asked from.
// They are published as the app state's fields, told through its
// changed(field) at each write; the app state owns the part and hands it out
// as flows(). Main thread only.
class FlowValues final
{
public:
    using ConnectedAppSignIn = AppState::ConnectedAppSignIn;
    using ConnectedAppSignInAttempt = AppState::ConnectedAppSignInAttempt;

    explicit FlowValues(FieldNotifier<AppState, AppState::Field> &notifier);

    const std::optional<ConnectedAppSignIn> &connectedAppSignIn() const { return m_connectedAppSignIn; }
    void setConnectedAppSignIn(std::optional<ConnectedAppSignIn> value);
    // Not told: only the sign-in's own flow reads it.
    const std::optional<ConnectedAppSignInAttempt> &connectedAppSignInAttempt() const
    {
        return m_connectedAppSignInAttempt;
    }
    void setConnectedAppSignInAttempt(std::optional<ConnectedAppSignInAttempt> value)
    {
        m_connectedAppSignInAttempt = std::move(value);
    }

    const std::optional<AssetHandoffNavigationIntent> &pendingHandoffNavigation() const
    {
        return m_pendingHandoffNavigation;
    }
    void setPendingHandoffNavigation(std::optional<AssetHandoffNavigationIntent> intent);

    // Where the invitation link being followed came from; one acceptance
    // attempt is counted for it. Not told.
    const std::optional<AnalyticsEntryPoint> &inviteLinkEntryPoint() const { return m_inviteLinkEntryPoint; }
    void setInviteLinkEntryPoint(std::optional<AnalyticsEntryPoint> entryPoint) { m_inviteLinkEntryPoint = entryPoint; }
    const std::optional<QString> &pendingWyrleInviteError() const { return m_pendingWyrleInviteError; }
    void setPendingWyrleInviteError(std::optional<QString> text);
    bool isAcceptingWyrleInvite() const { return m_isAcceptingWyrleInvite; }
    void setIsAcceptingWyrleInvite(bool accepting);

    const std::optional<WorkspaceTabType> &requestedSettingsPane() const { return m_requestedSettingsPane; }
    void setRequestedSettingsPane(std::optional<WorkspaceTabType> pane);
    const std::optional<AnalyticsEntryPoint> &settingsOpenedFrom() const { return m_settingsOpenedFrom; }
    void setSettingsOpenedFrom(std::optional<AnalyticsEntryPoint> origin);
    // Both fields of a request to open settings, set before either change is
    // told, so an observer of one reads the other already settled.
    void requestSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> origin);

private:
    FieldNotifier<AppState, AppState::Field> &m_notifier;
    std::optional<ConnectedAppSignIn> m_connectedAppSignIn;
    std::optional<ConnectedAppSignInAttempt> m_connectedAppSignInAttempt;
    std::optional<AssetHandoffNavigationIntent> m_pendingHandoffNavigation;
    std::optional<AnalyticsEntryPoint> m_inviteLinkEntryPoint;
    std::optional<QString> m_pendingWyrleInviteError;
    bool m_isAcceptingWyrleInvite = false;
    std::optional<WorkspaceTabType> m_requestedSettingsPane;
    std::optional<AnalyticsEntryPoint> m_settingsOpenedFrom;
};

} // namespace quorell
