#include "services/appstate/AppState.h"

#include "tests/services/appstate/AppStateFixture.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

using AppStateTest = test::AppStateFixture;

TEST_F(AppStateTest, DraftThreadIdsJoinLocalServerAndReturnedDrafts)
{
    AppState &state = makeState();
    state.setComposerDraft(QStringLiteral("hello"), {}, QStringLiteral("thread:t1"));
    state.setComposerDraft(QStringLiteral("note"), {}, QStringLiteral("wyrle:w1"));
    state.setComposerDraft(QString(), {FileAttachmentDetail{}}, QStringLiteral("thread:t2"));
    serverDraftThreadIds = {QStringLiteral("t3")};
    returnedDraftThreadIds = {QStringLiteral("t4")};

    EXPECT_EQ(state.draftThreadIds(),
        (QSet<QString>{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"), QStringLiteral("t4")}));
    ASSERT_TRUE(state.composerDraft(QStringLiteral("thread:t2")));
    EXPECT_TRUE(state.composerDraft(QStringLiteral("thread:t2"))->text.isEmpty());

    state.setComposerDraft(QString(), {}, QStringLiteral("thread:t1"));
    EXPECT_FALSE(state.composerDraft(QStringLiteral("thread:t1")));
    EXPECT_EQ(state.composerDraftGeneration(), 0);

    QList<AppState::Field> fields;
    QObject::connect(&state, &AppState::changed, [&fields](AppState::Field field) { fields.append(field); });
    draftsChanged();
    EXPECT_EQ(fields, QList<AppState::Field>{AppState::Field::draftThreadIds});
}

TEST_F(AppStateTest, PendingLinkOutdatesEarlierNavigationsAndKeepsItsOrigin)
{
    AppState &state = makeState();
    const AppState::NotificationNavigation first = state.beginNotificationNavigation();
    EXPECT_TRUE(state.isCurrentNavigation(first));

    state.openPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}}, AnalyticsEntryPoint::notification);
    EXPECT_FALSE(state.isCurrentNavigation(first));
    EXPECT_EQ(state.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::notification);

    state.setPendingDeepLink(DeepLinkTarget{DeepLinkTarget::Activity{}});
    EXPECT_EQ(state.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::unknown);

    // Clearing the link is no navigation.
    const AppState::NotificationNavigation second = state.beginNotificationNavigation();
    state.setPendingDeepLink(std::nullopt);
    EXPECT_TRUE(state.isCurrentNavigation(second));
}

} // namespace
