#pragma once

#include "ui/proposals/SharedProposalCardView.h"

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class BackendUser;
class Clock;
class NotificationBus;
class RoleService;
class SharedProposalStore;
class WorkspaceStore;

// What a shared proposal card reaches; the root fills it.
struct SharedProposalCardCollaborators
{
    SharedProposalStore &proposals;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    NotificationBus &notifications;
    Clock &clock;
    // The identity-service user whose content makes the card.
    QString accountId;
    // The person's backend id in the content's session, whose own agents
    // the menus offer.
    const BackendUser &backendUser;
    WorkspaceStore &workspace;
    // Where a thread an action started opens.
    AppState &appState;
    RoleService &roles;
};

// The card's services over the root's objects, for either layout.
SharedProposalCardView::Services sharedProposalCardServices(const SharedProposalCardCollaborators &collaborators);

} // namespace quorell
