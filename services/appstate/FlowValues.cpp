/*
 * Stores each flow value and then tells observers through the shared notifier. The setters here do
 * not compare with the old value, so writing an equal one notifies again.
 */
#include "services/appstate/FlowValues.h"

#include <utility>

namespace quorell {

// Keeps a reference, so the notifier must outlive this object.
FlowValues::FlowValues(FieldNotifier<AppState, AppState::Field> &notifier)
    : m_notifier(notifier)
{
}

void FlowValues::setConnectedAppSignIn(std::optional<ConnectedAppSignIn> value)
{
    m_connectedAppSignIn = std::move(value);
    m_notifier.notify(AppState::Field::connectedAppSignIn);
}

void FlowValues::setPendingHandoffNavigation(std::optional<AssetHandoffNavigationIntent> intent)
{
    // Stored before the notice, so an observer that reads back at once gets the new intent.
    m_pendingHandoffNavigation = std::move(intent);
    m_notifier.notify(AppState::Field::pendingHandoffNavigation);
}

void FlowValues::setPendingWyrleInviteError(std::optional<QString> text)
{
    m_pendingWyrleInviteError = std::move(text);
    m_notifier.notify(AppState::Field::pendingWyrleInviteError);
}

void FlowValues::setIsAcceptingWyrleInvite(bool accepting)
{
    m_isAcceptingWyrleInvite = accepting;
    m_notifier.notify(AppState::Field::isAcceptingWyrleInvite);
}

void FlowValues::setRequestedSettingsPane(std::optional<WorkspaceTabType> pane)
{
    m_requestedSettingsPane = std::move(pane);
    m_notifier.notify(AppState::Field::requestedSettingsPane);
}

void FlowValues::setSettingsOpenedFrom(std::optional<AnalyticsEntryPoint> origin)
{
    m_settingsOpenedFrom = origin;
    m_notifier.notify(AppState::Field::settingsOpenedFrom);
}

void FlowValues::requestSettings(std::optional<WorkspaceTabType> pane, std::optional<AnalyticsEntryPoint> origin)
{
    // Two calls to the single setters would tell the new pane while the origin was still the
    // previous one.
    m_requestedSettingsPane = std::move(pane);
    m_settingsOpenedFrom = origin;
    m_notifier.notify(AppState::Field::requestedSettingsPane);
    m_notifier.notify(AppState::Field::settingsOpenedFrom);
}

} // namespace quorell
