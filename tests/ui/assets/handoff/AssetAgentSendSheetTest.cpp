// The agent-send sheet over a window, with the real hand-off and fan-out
// coordinators whose backend the test scripts: the one-agent form as a
// person fills and sends it, the switch to several agents and back, and a
// sheet that holds while its send runs.

#include "ui/assets/handoff/AssetAgentSendSheet.h"

#include "api/client/APIError.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "services/journeys/Journeys.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"
#include "platform/runloop/RunLoopObservers.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/handoff/AssetHandoffSheetFixture.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/handoff/AssetHandoffSheet.h"
#include "ui/assets/handoff/AssetHandoffSourceSummary.h"
#include "ui/design/FormTextField.h"
#include "ui/workspace/SegmentedPicker.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"
#include "viewmodels/assets/handoff/AssetAgentSendSheetModel.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Adds to the base fixture what the several-agents form needs. The one-agent coordinator comes
// from the base as shared, while the fan-out coordinator is built here with loads the test
// answers.
class AssetAgentSendSheetTest : public test::AssetHandoffSheetFixture
{
protected:
    void SetUp() override
    {
        AssetHandoffSheetFixture::SetUp();
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // The sheet goes before its scripted loads are released, so their answers reach no form.
        // The base is taken down last because the sheet uses its coordinator and services.
        delete sheet.data();
        fanoutRoles.releaseAll();
        fanoutThreads.releaseAll();
        AssetHandoffSheetFixture::TearDown();
    }

    std::shared_ptr<AssetFanoutCoordinator> fanoutCoordinator()
    {
        AssetFanoutCoordinator::Dependencies deps;
        deps.account = account->handle();
        deps.loadRoles = [this](QString, QString, CancellationToken token) { return fanoutRoles.call(token); };
        deps.loadThreads = [this](QString, QString, CancellationToken token) { return fanoutThreads.call(token); };
        // The body has no co_await or co_return, so it is no coroutine: a call throws on the spot
        // instead of returning a failed task. No test here sends to several agents.
        deps.fanOut = [](QString, AssetsAPI::FanoutRequest, QUuid, QUuid, QString,
                          CancellationToken) -> QCoro::Task<AssetsAPI::FanoutResponse> {
            throw std::runtime_error("No fan-out in this test.");
        };
        // Nothing is pending from an earlier run and nothing is kept, so each test starts with a
        // clear form.
        deps.operations = {
            .load = [](const QString &, const QString &) { return std::optional<AssetFanoutPendingOperation>(); },
            .save = [](const QString &, const QString &, const AssetFanoutPendingOperation &) {},
            .remove = [](const QString &, const QString &) {},
        };
        deps.makeUUID = [] { return QUuid::createUuid(); };
        deps.agentSendsBlocked = [] { return false; };
        deps.visibleRolesForCurrentUser = [](const QList<Role> &offered, const QString &) { return offered; };
        return std::make_shared<AssetFanoutCoordinator>(std::move(deps));
    }

    // With answersAtOnce the replies are set before the sheet exists, so its loads find them
    // ready. Without it they stay open until the test answers them by index.
    void openSheet(AssetAgentSendChoice choice = AssetAgentSendChoice::one, bool answersAtOnce = true)
    {
        if (answersAtOnce) {
            roles.value = QList<Role>{role(roleA), role(roleB)};
            threads.value = QList<Thread>{discussion(threadA), discussion(threadB)};
        }
        auto *model = new AssetAgentSendSheetModel(request(wyrle),
            {.oneAgent = shared, .severalAgents = fanoutCoordinator()}, choice);
        // Takes the services of both forms from the start, because the sheet can switch between
        // them while open. The several-agents form gets a null thread service.
        sheet = new AssetAgentSendSheet(model,
            {
                .oneAgent = services(),
                .severalAgents = {.readiness = readiness,
                    .analytics = analytics.service(),
                    .appState = appState,
                    .announcer = announcer,
                    .threads = [] { return static_cast<ThreadService *>(nullptr); }},
                .views = test::plainAssetCardViews(),
            },
            completion(), &window);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // Lets the prepared roles and threads reach the form before the test looks for its
        // widgets.
        test::pumpEvents();
    }

    template <typename W>
    W *named(const char *name) const
    {
        W *found = sheet->findChild<W *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    bool shows(const QString &text) const
    {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            // Uses isVisible, which also needs the window to be on screen, so a closed sheet shows
            // nothing.
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

    // Finds the picker by its container's name and the segment by its raw value, then clicks it as
    // a person would, so the sheet's own switching code runs.
    void pickChoice(const char *raw)
    {
        QAbstractButton *segment = named<QWidget>("asset-agent-send-choice")
                                       ->findChild<SegmentedPicker *>()
                                       ->segment(QString::fromLatin1(raw));
        ASSERT_TRUE(segment);
        test::clickThroughWindow(*segment);
        test::pumpEvents();
    }

    // The order of these members counts: the journeys use the signposter and the run loop, and the
    // app state uses the journeys and the defaults, so each is declared after what it needs.
    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    test::FakeUserDefaults defaults;
    AppState appState{AppState::Dependencies{
        .journeys = journeys,
        .notifications = bus,
        .drafts = {
            .serverDraftThreadIds = [] { return QSet<QString>(); },
            .returnedDraftThreadIds = [] { return QList<QString>(); },
            .observe = [](const QObject *, std::function<void()>) {},
        },
        .defaults = defaults,
    }};
    const test::AppTheme theme;
    QWidget window;
    // Watches the sheet, which may be deleted when it closes; the tests therefore ask for null
    // before visibility.
    QPointer<AssetAgentSendSheet> sheet;
    test::HandoffScript<QList<Role>> fanoutRoles;
    test::HandoffScript<QList<Thread>> fanoutThreads;
};

} // namespace

TEST_F(AssetAgentSendSheetTest, APersonPicksAnAgentWritesInstructionsAndSendsAndTheSheetCloses)
{
    openSheet();
    EXPECT_GE(sheet->width(), 440);
    EXPECT_GE(sheet->height(), 560);
    EXPECT_TRUE(qobject_cast<AssetHandoffSheet *>(sheet->form()));
    EXPECT_TRUE(shows(QStringLiteral("Launch plan")));
    EXPECT_TRUE(shows(QStringLiteral("Approved")));
    // Takes the expected text from the presentation of the same asset, so a change of wording does
    // not break the test.
    EXPECT_TRUE(shows(AssetHandoffSheetPresentation::of(request(wyrle).asset).custodyDisclosure));
    auto *send = named<QPushButton>("asset-handoff-send");
    test::grabAndSave(*sheet, u"AssetAgentSendSheet-one-ready"_qs);

    auto *agent = named<QComboBox>("asset-handoff-agent");
    // One placeholder row and the two roles from openSheet.
    ASSERT_EQ(agent->count(), 3);
    EXPECT_EQ(agent->itemText(0), QStringLiteral("Choose an agent"));
    // Emits the signal directly because row 0 is already current. Choosing it must not count as
    // choosing an agent.
    Q_EMIT agent->activated(0);
    EXPECT_FALSE(send->isEnabled()) << "the placeholder row is no agent";
    Q_EMIT agent->activated(1);
    auto *instructions = named<FormTextField>("asset-handoff-instructions");
    // The keys go to the editor inside the field, which is given the focus first, as a person
    // typing would.
    instructions->editor()->setFocus();
    QTest::keyClicks(instructions->editor(), QStringLiteral("Mind the colours"));
    // Reads the text from the coordinator and not from the field, which shows that typing reaches
    // what will be sent.
    EXPECT_EQ(shared->instruction(), QStringLiteral("Mind the colours"));
    ASSERT_TRUE(send->isEnabled());

    test::clickThroughWindow(*send);
    // The send has no answer yet, so the sheet stays in this state while the checks below run.
    // Every control tested here has to be off, including the switch between forms.
    ASSERT_TRUE(shared->isSubmitting());
    EXPECT_FALSE(named<QPushButton>("asset-handoff-cancel")->isEnabled());
    EXPECT_FALSE(agent->isEnabled());
    EXPECT_FALSE(instructions->isEnabled());
    EXPECT_FALSE(named<QWidget>("asset-agent-send-choice")->isEnabled());
    test::grabAndSave(*sheet, u"AssetAgentSendSheet-one-sending"_qs);
    // Tries two ways out, Escape and closing the window, since the sheet has to refuse both while
    // the send runs.
    QTest::keyClick(sheet, Qt::Key_Escape);
    sheet->close();
    test::pumpEvents();
    EXPECT_TRUE(sheet && sheet->isVisible()) << "a running send keeps the sheet";

    // Answers the first send. This alone lets the sheet go, with one completion reported.
    sends.answer(0, confirmation(threadA, roleA));
    test::pumpEvents();
    EXPECT_EQ(completions.size(), 1);
    EXPECT_TRUE(completedBeforeDismiss || !sheet || !sheet->isVisible());
    EXPECT_TRUE(!sheet || !sheet->isVisible());
}

TEST_F(AssetAgentSendSheetTest, AFailureShowsItsRowAndABlockShowsTheConnectPrompt)
{
    openSheet();
    auto *agent = named<QComboBox>("asset-handoff-agent");
    Q_EMIT agent->activated(1);
    // Set before the click, so the send meets the failure. The reply carries no message, so the
    // sentence shown comes from the app's own wording for 404.
    sends.failure = std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = {}}));
    test::clickThroughWindow(*named<QPushButton>("asset-handoff-send"));
    test::pumpEvents();
    EXPECT_TRUE(shows(QStringLiteral("The asset or thread is no longer available.")));
    // Blocks sending after the failure. Send must turn off even though an agent is still chosen.
    blockSends(true);
    test::pumpEvents();
    EXPECT_TRUE(shows(QStringLiteral("Connect an AI to send to an agent.")));
    EXPECT_FALSE(named<QPushButton>("asset-handoff-send")->isEnabled());
    test::grabAndSave(*sheet, u"AssetAgentSendSheet-one-failed-blocked"_qs);

    // Switches to a new discussion, which has to do two things: remove the error of the earlier
    // attempt and show the title field.
    named<QCheckBox>("asset-handoff-new-discussion-toggle")->click();
    test::pumpEvents();
    EXPECT_FALSE(shows(QStringLiteral("The asset or thread is no longer available.")))
        << "a changed choice clears the error";
    EXPECT_TRUE(named<FormTextField>("asset-handoff-new-discussion-title")->isVisible());
}

TEST_F(AssetAgentSendSheetTest, SwitchingToSeveralAgentsAndBackKeepsWhatTheOneAgentFormHeld)
{
    openSheet();
    // Row 0 is the placeholder, so row 2 is the second role, roleB, as the last check confirms.
    Q_EMIT named<QComboBox>("asset-handoff-agent")->activated(2);
    auto *instructions = named<FormTextField>("asset-handoff-instructions");
    instructions->editor()->setFocus();
    QTest::keyClicks(instructions->editor(), QStringLiteral("Keep me"));

    pickChoice("several");
    EXPECT_EQ(sheet->model().choice(), AssetAgentSendChoice::several);
    // The form is of another type now, so the switch has replaced it and not just hidden some
    // fields.
    EXPECT_TRUE(qobject_cast<AssetFanoutSheet *>(sheet->form()));
    test::grabAndSave(*sheet, u"AssetAgentSendSheet-several"_qs);

    pickChoice("one");
    auto *form = qobject_cast<AssetHandoffSheet *>(sheet->form());
    ASSERT_TRUE(form);
    // Looks the field up again, since the earlier pointer belonged to the form that was replaced.
    EXPECT_EQ(named<FormTextField>("asset-handoff-instructions")->text(), QStringLiteral("Keep me"));
    EXPECT_EQ(named<QComboBox>("asset-handoff-agent")->currentData().toString(), roleB);
}

TEST_F(AssetAgentSendSheetTest, CancelWhileLoadingClosesTheSheetAndEndsTheLoad)
{
    // Leaves the loads of roles and threads unanswered, so the sheet stays in its loading state.
    openSheet(AssetAgentSendChoice::one, false);
    EXPECT_TRUE(shows(QStringLiteral("Loading agents and threads…")));
    EXPECT_FALSE(named<QPushButton>("asset-handoff-send")->isEnabled());
    test::grabAndSave(*sheet, u"AssetAgentSendSheet-one-loading"_qs);
    ASSERT_EQ(roles.count(), 1);

    test::clickThroughWindow(*named<QPushButton>("asset-handoff-cancel"));
    test::pumpEvents();
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    // Closing must cancel the token handed to the load, not only hide the sheet.
    EXPECT_TRUE(roles.tokens[0].isCancelled());
    // Answers after the cancel. The coordinator outlives the sheet, so the test can check that it
    // did not take these roles.
    roles.answer(0, {role(roleA)});
    threads.releaseAll();
    test::pumpEvents();
    EXPECT_TRUE(shared->roles().isEmpty()) << "the late answer is dropped";
}

TEST(AssetHandoffSourceSummary, OneRowUnlessCompactAndReadAsOneSentence)
{
    const test::AppTheme theme;
    Asset asset;
    asset.id = QStringLiteral("asset-1");
    asset.title = QStringLiteral("A title long enough to wrap onto a second line in a narrow card");
    asset.type = AssetType{QStringLiteral("research_note")};
    asset.status = AssetStatus::proposed;
    const AssetHandoffSheetPresentation presentation = AssetHandoffSheetPresentation::of(asset);
    AssetHandoffSourceSummary card(asset, presentation, test::plainAssetCardViews());
    EXPECT_EQ(card.objectName(), QStringLiteral("asset-handoff-source"));
    EXPECT_EQ(card.accessibleName(), presentation.sourceAccessibilityLabel);
    // As tall as the width asks, as the form lays it out.
    const auto fit = [&card](int width) {
        // heightForWidth gives -1 when a widget's height does not depend on its width, so the
        // larger of the two falls back to the preferred height.
        card.resize(width, std::max(card.heightForWidth(width), card.sizeHint().height()));
    };
    fit(480);
    card.show();
    test::pumpEvents();
    // The same two widgets are measured in both layouts, so setCompact has to move them and not
    // create new ones.
    const QWidget *review = card.findChild<QWidget *>(QStringLiteral("asset-handoff-source-review"));
    const QWidget *title = card.findChild<QWidget *>(QStringLiteral("asset-handoff-source-title"));
    ASSERT_TRUE(review && title);
    // mapTo gives the title's place within the card even if the title sits inside an inner widget.
    EXPECT_GT(review->geometry().left(), title->mapTo(&card, QPoint(0, 0)).x()) << "the review state trails";
    test::grabAndSave(card, u"AssetHandoffSourceSummary-regular"_qs);

    card.setCompact(true);
    // The new layout has to settle before fit asks how tall the card is at 320; otherwise it could
    // use the height of the single row.
    test::pumpEvents();
    fit(320);
    test::pumpEvents();
    EXPECT_GT(review->geometry().top(), title->mapTo(&card, QPoint(0, 0)).y()) << "stacked under the title";
    test::grabAndSave(card, u"AssetHandoffSourceSummary-compact"_qs);
}

} // namespace quorell
