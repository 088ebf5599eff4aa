// The fan-out form as a person sees it over the real coordinator and
// scripted loads and sends: the loading row, the agent rows and their
// limit, the thread picker, Send's title and enablement, the earlier-send
// note of a stored send, the conflict's button and the connect section.

#include "ui/assets/handoff/AssetFanoutSheet.h"

#include "api/client/APIError.h"
#include "services/threads/ThreadService.h"
#include "tests/services/assets/fanout/AssetFanoutCoordinatorFixture.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/handoff/AssetFanoutSheetServices.h"
#include "ui/assets/handoff/AssetFanoutAgentRow.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the fan-out sheet on the base fixture's real coordinator, with loads and sends left open
// until a test answers them. show() builds the sheet and starts a load, answerAgents() or
// answerLoad() fills it, and clicks then go through the window to the rows and buttons. Checks
// look at both ends, the coordinator's selection and the text and enablement that come back in the
// widgets. A stored send is put into operations before show(), so that it is there when the sheet
// opens.
class AssetFanoutSheetViewTest : public AssetFanoutCoordinatorTest
{
protected:
    void TearDown() override
    {
        // The sheet was built on *coordinator, so it has to go before the base fixture tears down.
        sheet.reset();
        AssetFanoutCoordinatorTest::TearDown();
    }

    void show()
    {
        Asset asset;
        asset.id = fanoutAsset;
        asset.wyrleId = fanoutWyrle;
        // The asset belongs to the second thread in the list that answerAgents() gives, so its
        // preselection can't be confused with simply taking the first.
        asset.threadId = fanoutThread2;
        // The user id matches the one a stored send is saved under. The threads callback returns
        // null, so the sheet runs here without a thread service.
        sheet = std::make_unique<AssetFanoutSheet>(*coordinator,
            AssetHandoffSheetRequest{.asset = asset, .firebaseUserID = QStringLiteral("uid-1")},
            AssetFanoutSheet::Services{.readiness = services.readiness,
                .analytics = services.analytics.service(),
                .appState = *services.appState,
                .announcer = services.announcer,
                .threads = [] { return static_cast<ThreadService *>(nullptr); }});
        sheet->resize(460, 760);
        sheet->show();
        pumpEvents();
    }

    // Answers the newest load with the first count agents and two threads. count must be from 0 to
    // 6, because ids holds six entries.
    void answerAgents(int count)
    {
        QList<Role> roles;
        const QStringList ids{fanoutRole1, fanoutRole2, fanoutRole3, fanoutRole4, fanoutRole5, fanoutRole6};
        for (int i = 0; i < count; ++i)
            roles.append(fanoutAgent(ids[i]));
        // Spaces, a newline and tags in the first title test both trimming and plain display; the
        // second thread keeps the title it was built with and is listed as "Untitled thread".
        Thread planning = fanoutDiscussion(fanoutThread1);
        planning.title = QStringLiteral("  Planning <b>week</b>\n");
        answerLoad(roleLoads.size() - 1, roles, {planning, fanoutDiscussion(fanoutThread2)});
    }

    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return sheet->findChild<T *>(name);
    }

    // False for a widget that was never built as well as for a hidden one, so a negative check
    // accepts either.
    bool shown(const QString &name) const
    {
        const QWidget *widget = find(name);
        return widget && widget->isVisibleTo(sheet.get());
    }

    // Null while the row for this agent doesn't exist. Tests look rows up again after a change
    // instead of keeping the pointer, so they don't depend on a row surviving an update.
    AssetFanoutAgentRow *agentRow(const QString &roleId) const
    {
        return find<AssetFanoutAgentRow>(QStringLiteral("asset-fanout-agent-") + roleId);
    }

    AppTheme theme;
    AssetFanoutSheetServices services;
    // Declared after theme and services, so it would be destroyed before them even without the
    // reset in TearDown.
    std::unique_ptr<AssetFanoutSheet> sheet;
};

TEST_F(AssetFanoutSheetViewTest, ShowsLoadingThenTheAgentsAndTheThreadPicker)
{
    show();
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-loading")));
    auto *send = find<QPushButton>(QStringLiteral("asset-fanout-send"));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->text(), QStringLiteral("Send"));
    EXPECT_FALSE(send->isEnabled());
    grabAndSave(*sheet, QStringLiteral("AssetFanoutSheet-loading"));

    answerAgents(6);
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-loading")));
    ASSERT_TRUE(agentRow(fanoutRole1));
    auto *threads = find<QComboBox>(QStringLiteral("asset-fanout-discussion"));
    ASSERT_TRUE(threads);
    EXPECT_EQ(threads->itemText(0), QStringLiteral("Choose a thread"));
    // Titles are trimmed and shown as they are.
    EXPECT_EQ(threads->itemText(1), QStringLiteral("Planning <b>week</b>"));
    EXPECT_EQ(threads->itemText(2), QStringLiteral("Untitled thread"));
    // The asset's own thread is chosen first.
    EXPECT_EQ(threads->currentData().toString(), fanoutThread2);

    // Skips the second agent, so the selection below can't pass by taking the first two rows.
    clickThroughWindow(*agentRow(fanoutRole1));
    clickThroughWindow(*agentRow(fanoutRole3));
    EXPECT_EQ(coordinator->selectedRoleIds(), (QStringList{fanoutRole1, fanoutRole3}));
    EXPECT_TRUE(agentRow(fanoutRole1)->findChild<QLabel *>(QStringLiteral("checkmark")));
    EXPECT_EQ(send->text(), QStringLiteral("Send to 2 Agents"));
    EXPECT_TRUE(send->isEnabled());
    const QList<QLabel *> labels = sheet->findChildren<QLabel *>();
    // The 5 is the limit, not the number of agents listed, which is six here.
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(), [](const QLabel *label) {
        return label->text() == QStringLiteral("2 of 5 agents chosen") && label->isVisible();
    }));
    EXPECT_TRUE(std::any_of(labels.cbegin(), labels.cend(),
        [](const QLabel *label) { return label->text().startsWith(QStringLiteral("Starts 2 agent turns")); }));
    grabAndSave(*sheet, QStringLiteral("AssetFanoutSheet-chosen"));

    // Going back to the prompt clears the thread. Two agents are still chosen, so the missing
    // thread is what disables Send. The signal is emitted by hand because setCurrentIndex()
    // doesn't send it.
    threads->setCurrentIndex(0);
    Q_EMIT threads->activated(0);
    EXPECT_EQ(coordinator->selectedThreadId(), std::nullopt);
    EXPECT_FALSE(send->isEnabled());
}

TEST_F(AssetFanoutSheetViewTest, FiveChosenDimAndDisableTheOthersWithTheLimitHint)
{
    show();
    answerAgents(6);
    // Five clicks reach the limit, which leaves the sixth row as the one that must refuse.
    for (const QString &roleId : {fanoutRole1, fanoutRole2, fanoutRole3, fanoutRole4, fanoutRole5})
        clickThroughWindow(*agentRow(roleId));
    AssetFanoutAgentRow *sixth = agentRow(fanoutRole6);
    ASSERT_TRUE(sixth);
    EXPECT_FALSE(sixth->isEnabled());
    EXPECT_EQ(sixth->accessibleDescription(), QStringLiteral("5 agents are already chosen"));
    // A second click on a chosen agent takes it back: five become four, so the sixth row is
    // enabled again and loses its hint.
    clickThroughWindow(*agentRow(fanoutRole2));
    EXPECT_TRUE(agentRow(fanoutRole6)->isEnabled());
    EXPECT_EQ(agentRow(fanoutRole6)->accessibleDescription(), QString());
}

TEST_F(AssetFanoutSheetViewTest, OneAgentShowsTheMinimumTextAndNoThreadsTheirNote)
{
    show();
    // A single agent gets the minimum text in place of a row, and the empty thread list replaces
    // the picker with its note.
    answerLoad(0, {fanoutAgent(fanoutRole1)}, {});
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-minimum")));
    EXPECT_FALSE(agentRow(fanoutRole1));
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-no-discussion")));
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-discussion")));
}

TEST_F(AssetFanoutSheetViewTest, AStoredSendShowsItsNoteAndAConflictOffersANewRequest)
{
    // The stored send names the first thread, while the asset's own is the second. Its three ids
    // differ, so using the wrong one as the key would show.
    AssetFanoutPendingOperation earlier;
    earlier.targetThreadId = fanoutThread1;
    earlier.roleIds = {fanoutRole1, fanoutRole2};
    earlier.operationId = numberedUuid(90);
    earlier.clientMessageId = numberedUuid(91);
    earlier.traceId = numberedUuid(92);
    operations.save(QStringLiteral("uid-1"), fanoutAsset, earlier);

    show();
    answerAgents(3);
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-earlier-send")));
    // Both agents come from the stored send; nothing has been clicked yet.
    EXPECT_EQ(coordinator->selectedRoleIds(), (QStringList{fanoutRole1, fanoutRole2}));
    auto *send = find<QPushButton>(QStringLiteral("asset-fanout-send"));
    clickThroughWindow(*send);
    ASSERT_EQ(sends.size(), 1);
    // Sending again reuses the stored operation id as the idempotency key, so the server can
    // recognise it as the same send.
    EXPECT_EQ(sends.last().idempotencyKey, numberedUuid(90));
    // The send is still unanswered, so neither leaving nor changing the agents is offered.
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("asset-fanout-cancel"))->isEnabled());
    EXPECT_FALSE(agentRow(fanoutRole1)->isEnabled());

    // This conflict says that the key belongs to different input. Repeating the send with that key
    // would meet it again, so Send is disabled and a new request is offered.
    sends.last().reply.fail(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 409,
        .message = QStringLiteral("Idempotency-Key was already used with different fan-out input.")})));
    pumpEvents();
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-error")));
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-send-as-new")));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_TRUE(find<QPushButton>(QStringLiteral("asset-fanout-cancel"))->isEnabled());
    grabAndSave(*sheet, QStringLiteral("AssetFanoutSheet-conflict"));

    // Drops the stored send's note along with the error and enables Send again, so the new request
    // still waits for the person to press it.
    clickThroughWindow(*find(QStringLiteral("asset-fanout-send-as-new")));
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-error")));
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-earlier-send")));
    EXPECT_TRUE(send->isEnabled());
}

TEST_F(AssetFanoutSheetViewTest, ABlockShowsTheConnectSectionAndDisablesSend)
{
    show();
    answerAgents(2);
    // Two agents are chosen first, so Send has what it needs and only the block can account for
    // its being disabled later.
    clickThroughWindow(*agentRow(fanoutRole1));
    clickThroughWindow(*agentRow(fanoutRole2));
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-connect-provider")));
    services.setAgentSendsBlocked(true);
    pumpEvents();
    EXPECT_TRUE(shown(QStringLiteral("asset-fanout-connect-provider")));
    EXPECT_FALSE(find<QPushButton>(QStringLiteral("asset-fanout-send"))->isEnabled());
    grabAndSave(*sheet, QStringLiteral("AssetFanoutSheet-blocked"));
    services.setAgentSendsBlocked(false);
    pumpEvents();
    EXPECT_FALSE(shown(QStringLiteral("asset-fanout-connect-provider")));
}

} // namespace
