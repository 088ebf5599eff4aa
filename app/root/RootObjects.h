#pragma once

#include "app/AppRoot.h"
#include "app/root/RootChat.h"
#include "app/root/RootLocalAgent.h"
#include "app/root/RootPlatform.h"
#include "app/root/RootScreens.h"
#include "app/root/RootSession.h"

namespace quorell {

// The root's objects in five groups, each made after the ones it uses and
// destroyed in the reverse order; a group reaches a later one only through
// callables that run once every group was made. The account's objects go
// with the screens (the teardown among them signs out), before the groups
// they use.
struct RootObjects final
{
    explicit RootObjects(AppRoot::Platform given);
    RootObjects(const RootObjects &) = delete;
    RootObjects &operator=(const RootObjects &) = delete;

    RootPlatform platform;
    RootSession session;
    RootChat chats;
    RootLocalAgent agents;
    RootScreens screens;
};

// A badge refresh of the signed-in account for whoever waits only for its
// end, not for its outcome; signed out there is nothing to refresh.
QCoro::Task<void> refreshActivityBadge(OptionalRef<ActivityBadgeStore> badges, bool force);

} // namespace quorell
