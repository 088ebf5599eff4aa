#pragma once

#include "ui/proposals/SharedProposalCardView.h"

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AppState;
class AuthService;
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
    // The signed-in person, whose own agents the menus offer.
    AuthService &auth;
    WorkspaceStore &workspace;
    // Where a thread an action started opens.
    AppState &appState;
    RoleService &roles;
};

// The card's services over the root's objects, for either layout.
SharedProposalCardView::Services sharedProposalCardServices(const SharedProposalCardCollaborators &collaborators);

} // namespace quorell
