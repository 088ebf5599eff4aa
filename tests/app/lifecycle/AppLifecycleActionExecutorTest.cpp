/*
 * Feeds hand-written action lists to the executor and compares the calls that come out. Each
 * callable appends its own name to one shared vector, so both the choice of callable and the order
 * of calls show up in a single comparison. One test sets a callable for each kind it lists, the
 * other sets just one to see what happens to the rest.
 */
#include "app/lifecycle/AppLifecycleActionExecutor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorell;

namespace {

using ExecutedKind = AppLifecyclePlanner::Action::Kind;

} // namespace

TEST(AppLifecycleActionExecutor, CallsTheCallableOfEachActionInListOrder)
{
    // Declared before the executor because the lambdas hold it by reference and must not outlive
    // it.
    std::vector<std::string> calls;
    const AppLifecycleActionExecutor executor{
        .refreshProviderModels = [&] { calls.push_back("refreshProviderModels"); },
        .requestRemotePushRegistration = [&] { calls.push_back("requestRemotePushRegistration"); },
        .startActivityBadgePolling = [&] { calls.push_back("startActivityBadgePolling"); },
        .refreshActivityBadge = [&] { calls.push_back("refreshActivityBadge"); },
        .stopActivityBadgePolling = [&] { calls.push_back("stopActivityBadgePolling"); },
        .syncLocalAgentWithAuth = [&] { calls.push_back("syncLocalAgentWithAuth"); },
        .reconcileStreamingSessions = [&] { calls.push_back("reconcileStreamingSessions"); },
        .clearApplicationBadge = [&] { calls.push_back("clearApplicationBadge"); },
        .reportPushPresenceForeground = [&] { calls.push_back("reportPushPresenceForeground"); },
        .reportPushPresenceBackground = [&] { calls.push_back("reportPushPresenceBackground"); },
        .noteAppLeftForeground = [&] { calls.push_back("noteAppLeftForeground"); },
        .reconcileAssets = [&](const QString &session) { calls.push_back("reconcileAssets:" + session.toStdString()); },
    };

    // An empty list is valid input and calls nothing.
    executor.execute({});
    EXPECT_TRUE(calls.empty());

    // Every kind once, backwards, with a repeat and two sessions.
    executor.execute({{ExecutedKind::reconcileAssets, QStringLiteral("uid-a")}, {ExecutedKind::noteAppLeftForeground},
        {ExecutedKind::reportPushPresenceBackground}, {ExecutedKind::reportPushPresenceForeground},
        {ExecutedKind::clearApplicationBadge}, {ExecutedKind::reconcileStreamingSessions},
        {ExecutedKind::syncLocalAgentWithAuth}, {ExecutedKind::stopActivityBadgePolling},
        {ExecutedKind::refreshActivityBadge}, {ExecutedKind::startActivityBadgePolling},
        {ExecutedKind::requestRemotePushRegistration}, {ExecutedKind::refreshProviderModels},
        {ExecutedKind::refreshProviderModels}, {ExecutedKind::reconcileAssets, QStringLiteral("uid-b")}});
    // The list runs against the order in which the callables were set above, so an executor that
    // walked its own members instead of the list would fail here. The repeated
    // refreshProviderModels must give two calls, not one, and each reconcileAssets must pass on
    // its own session, uid-a first and uid-b last.
    EXPECT_EQ(calls,
        (std::vector<std::string>{"reconcileAssets:uid-a", "noteAppLeftForeground", "reportPushPresenceBackground",
            "reportPushPresenceForeground", "clearApplicationBadge", "reconcileStreamingSessions",
            "syncLocalAgentWithAuth", "stopActivityBadgePolling", "refreshActivityBadge", "startActivityBadgePolling",
            "requestRemotePushRegistration", "refreshProviderModels", "refreshProviderModels",
            "reconcileAssets:uid-b"}));
}

TEST(AppLifecycleActionExecutor, SkipsActionsWithoutACallable)
{
    std::vector<std::string> calls;
    // One callable is set; the others keep their default value.
    const AppLifecycleActionExecutor executor{.refreshActivityBadge = [&] { calls.push_back("refreshActivityBadge"); }};
    executor.execute({{ExecutedKind::noteAppLeftForeground}, {ExecutedKind::refreshActivityBadge},
        {ExecutedKind::reconcileAssets, QStringLiteral("uid-a")}});
    // The kinds without a callable stand on both sides of the one that has it: the first must not
    // end the run early, and the last must not fail after it.
    EXPECT_EQ(calls, std::vector<std::string>{"refreshActivityBadge"});
}
