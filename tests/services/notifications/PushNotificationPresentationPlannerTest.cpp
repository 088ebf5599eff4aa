/*
 * Checks how the fields of a push notification and the thread on screen become a plan: how it is
 * presented and which parts of the app are refreshed. A table runs inputs through plan() and
 * compares whole plans, so an extra flag fails as surely as a missing one. The in-app banner has
 * its own test because it gets a new id on each call, and the recognition of request types is
 * checked separately.
 */
#include "services/notifications/PushNotificationPresentationPlanner.h"

#include "tests/support/QStringPrinter.h"

#include <QtCore/QList>

#include <gtest/gtest.h>

using namespace quorell;
namespace planner = quorell::PushNotificationPresentationPlanner;
using planner::Plan;
using planner::Presentation;

namespace {

const QString plannerThread = QStringLiteral("thread-1");
const QString plannerWyrle = QStringLiteral("wyrle-1");

// The notification's thread is thread-1. Passing plannerThread as presence therefore means that
// this very thread is on screen, and leaving it out means that none is. The request fields are not
// set here; actionableRequest() adds them.
planner::Inputs plannerInputs(std::optional<QString> type, std::optional<QString> presence = std::nullopt)
{
    return {.type = std::move(type),
        .threadId = plannerThread,
        .wyrleId = plannerWyrle,
        .title = QStringLiteral("Ada"),
        .body = QStringLiteral("Done"),
        .presenceThreadId = std::move(presence)};
}

// A request notification that may be answered from the app's banner.
planner::Inputs actionableRequest()
{
    // The request id, token, safe mark and category are all needed for a banner. The table spoils
    // one at a time and expects the default plan each time.
    planner::Inputs in = plannerInputs(QStringLiteral("permission_request"));
    in.requestId = QStringLiteral("request-1");
    in.actionTokenId = QStringLiteral("token-1");
    in.actionSafe = true;
    in.categoryIdentifier = QStringLiteral("QUORELL_REQUEST_ACTION");
    return in;
}

// Adds the list refresh that the plans for thread updates, messages and turns share. The default
// plan and the banner plan do without it.
Plan listRefresh(Plan plan)
{
    plan.shouldRefreshThreadList = true;
    plan.refreshThreadListWyrleId = plannerWyrle;
    return plan;
}

struct PlannerCase
{
    // Printed when a comparison fails, since all cases run in one loop.
    const char *name;
    planner::Inputs inputs;
    Plan expected;
};

} // namespace

TEST(PushNotificationPresentationPlanner, ChoosesThePlanByTheFirstRuleThatMatches)
{
    // A default plan is the answer when no rule applies, as for an unknown type or a message that
    // names no thread.
    const Plan fallback;
    planner::Inputs noThread = plannerInputs(QStringLiteral("human_message"));
    noThread.threadId.reset();
    // Unlike the message and the failed turn beside it, this type still does something without a
    // thread: it refreshes the list and leaves the metadata id unset.
    planner::Inputs updatedWithoutThread = plannerInputs(QStringLiteral("thread_updated"));
    updatedWithoutThread.threadId.reset();
    planner::Inputs failedWithoutThread = plannerInputs(QStringLiteral("turn_failed"));
    failedWithoutThread.threadId.reset();
    planner::Inputs otherCategory = actionableRequest();
    otherCategory.categoryIdentifier = QStringLiteral("QUORELL_TURN_APPROVAL");
    planner::Inputs unsafe = actionableRequest();
    unsafe.actionSafe = false;
    planner::Inputs emptyRequest = actionableRequest();
    // Present but empty, which must count the same as a missing id.
    emptyRequest.requestId = QString();
    planner::Inputs noToken = actionableRequest();
    noToken.actionTokenId.reset();

    // Messages and turns both depend on whether the notification's thread is the one on screen. A
    // message for thread-1 with thread-1 shown presents nothing and reloads the messages; with t2
    // shown it gives a system banner with sound and reloads nothing. Turns also reconcile the
    // thread and refresh its metadata. Elsewhere, a completion gets just the badge, while a
    // failure or an approval reminder gets the banner. Types are matched by case, so
    // "Human_message" ends in the default plan even with its thread on screen.
    const QList<PlannerCase> cases{
        {"no type", plannerInputs(std::nullopt), fallback},
        {"thread updated", plannerInputs(QStringLiteral("thread_updated")),
            listRefresh({.presentation = Presentation::none, .refreshThreadMetadataId = plannerThread})},
        {"thread updated without a thread", updatedWithoutThread, listRefresh({.presentation = Presentation::none})},
        {"message on screen", plannerInputs(QStringLiteral("human_message"), plannerThread),
            listRefresh({.presentation = Presentation::none,
                .reloadMessagesThreadId = plannerThread,
                .refreshActivityBadge = true})},
        {"key question, nothing on screen", plannerInputs(QStringLiteral("key_question")),
            listRefresh({.presentation = Presentation::systemBannerSound, .refreshActivityBadge = true})},
        {"key message, another thread on screen", plannerInputs(QStringLiteral("key_message"), QStringLiteral("t2")),
            listRefresh({.presentation = Presentation::systemBannerSound, .refreshActivityBadge = true})},
        {"message without a thread", noThread, fallback},
        {"type in another case", plannerInputs(QStringLiteral("Human_message"), plannerThread), fallback},
        {"request in another category", otherCategory, fallback},
        {"request not marked safe", unsafe, fallback},
        {"request with an empty id", emptyRequest, fallback},
        {"request without a token", noToken, fallback},
        {"turn on screen", plannerInputs(QStringLiteral("agent_completion"), plannerThread),
            listRefresh({.presentation = Presentation::none,
                .reconcileThreadId = plannerThread,
                .reloadMessagesThreadId = plannerThread,
                .refreshThreadMetadataId = plannerThread})},
        {"completion elsewhere", plannerInputs(QStringLiteral("agent_completion"), QStringLiteral("t2")),
            listRefresh({.presentation = Presentation::badgeOnly,
                .reconcileThreadId = plannerThread,
                .refreshThreadMetadataId = plannerThread,
                .refreshActivityBadge = true})},
        {"failure elsewhere", plannerInputs(QStringLiteral("turn_failed")),
            listRefresh({.presentation = Presentation::systemBannerSound,
                .reconcileThreadId = plannerThread,
                .refreshThreadMetadataId = plannerThread,
                .refreshActivityBadge = true})},
        {"approval reminder elsewhere", plannerInputs(QStringLiteral("turn_approval_reminder")),
            listRefresh({.presentation = Presentation::systemBannerSound,
                .reconcileThreadId = plannerThread,
                .refreshThreadMetadataId = plannerThread,
                .refreshActivityBadge = true})},
        {"turn type without a thread", failedWithoutThread, fallback},
        {"unknown type", plannerInputs(QStringLiteral("task_reminder"), plannerThread), fallback},
    };
    for (const PlannerCase &c : cases)
        EXPECT_EQ(planner::plan(c.inputs), c.expected) << c.name;
}

TEST(PushNotificationPresentationPlanner, AnActionableRequestGetsTheBadgeAndAnInAppBanner)
{
    const Plan plan = planner::plan(actionableRequest());
    // Stops the test here if there is no banner, because the next line dereferences it.
    ASSERT_TRUE(plan.inAppNotification);
    const InAppNotificationPayload banner = *plan.inAppNotification;
    EXPECT_FALSE(banner.id.isNull());
    EXPECT_EQ(banner.title, QStringLiteral("Ada"));
    EXPECT_EQ(banner.body, QStringLiteral("Done"));
    EXPECT_EQ(banner.actionMetadata,
        (NotificationActionMetadata{.requestId = QStringLiteral("request-1"),
            .actionTokenId = QStringLiteral("token-1"),
            .threadId = plannerThread}));
    // The banner goes into the expected plan with its generated id, so the comparison covers the
    // other fields. No list refresh is asked for.
    EXPECT_EQ(plan,
        (Plan{.presentation = Presentation::badgeOnly, .inAppNotification = banner, .refreshActivityBadge = true}));

    // Each banner is new; everything else of the plan is the same.
    Plan again = planner::plan(actionableRequest());
    ASSERT_TRUE(again.inAppNotification);
    EXPECT_NE(again.inAppNotification->id, banner.id);
    // The ids have been shown to differ; copying one over lets the equality below cover all
    // remaining fields.
    again.inAppNotification->id = banner.id;
    EXPECT_EQ(again, plan);

    // A banner needs none of these three. An empty title becomes "Review request", an empty body
    // stays empty, and a missing thread leaves both thread ids unset.
    planner::Inputs untitled = actionableRequest();
    untitled.title.clear();
    untitled.body.clear();
    untitled.threadId.reset();
    const Plan bare = planner::plan(untitled);
    ASSERT_TRUE(bare.inAppNotification);
    EXPECT_EQ(bare.inAppNotification->title, QStringLiteral("Review request"));
    EXPECT_TRUE(bare.inAppNotification->body.isEmpty());
    EXPECT_FALSE(bare.inAppNotification->threadId);
    EXPECT_FALSE(bare.inAppNotification->actionMetadata.threadId);
}

// The match is exact: a capital letter, a similar turn type and a missing type all give false.
TEST(PushNotificationPresentationPlanner, OnlyTheTwoRequestTypesAreApprovalRequests)
{
    EXPECT_TRUE(planner::isApprovalRequestType(QStringLiteral("permission_request")));
    EXPECT_TRUE(planner::isApprovalRequestType(QStringLiteral("tool_request")));
    EXPECT_FALSE(planner::isApprovalRequestType(QStringLiteral("Tool_request")));
    EXPECT_FALSE(planner::isApprovalRequestType(QStringLiteral("turn_approval")));
    EXPECT_FALSE(planner::isApprovalRequestType(std::nullopt));
}
