#pragma once

#include "base/ref/OptionalRef.h"
#include "services/account/AccountHandle.h"
#include "ui/shell/ShellPaneFactory.h"

#include <functional>

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class AnalyticsService;
class MemoryPagesModel;
class MemoryPagesView;
class NotificationBus;
class WorkspaceStore;
class WyrleService;
struct Wyrle;

// What a wyrle's memory screen in the desktop shell reaches; the root fills it.
struct MemoryPagesPaneServices
{
    // The signed-in account's memory pages; none while signed out.
    std::function<OptionalRef<MemoryPagesModel>()> accountMemoryPages;
    // Reads and saves the wyrle's instruction text, each request bound to
    // the user who asked.
    APIClient &api;
    WyrleService &wyrles;
    WorkspaceStore &workspace;
    // The account of the content the screen is made in.
    AccountHandle account;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    NotificationBus &notifications;
};

// A wyrle's memory screen over the account's memory pages; both layouts host it.
MemoryPagesView *makeMemoryPagesView(const MemoryPagesPaneServices &services, MemoryPagesModel &model,
    const Wyrle &wyrle, QWidget *parent);

// The memory screen of the wyrle of the memory place; none while nobody is
// signed in.
ShellPaneFactory::Make makeMemoryPagesPane(MemoryPagesPaneServices services);

} // namespace quorell
