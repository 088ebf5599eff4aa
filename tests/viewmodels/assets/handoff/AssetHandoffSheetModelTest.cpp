/*
 * Drives one send form through scripted loads and sends, and checks what it lets the person do,
 * what it reports and when it leads on. The model answers for the view, while the shared
 * coordinator keeps the agent, thread and instruction, so several tests look at both. A load or
 * send can stay open until the test answers it by index, and pumpEvents then lets the outcome
 * reach the model. A finished send is judged by the completions, the dismissed flag and the
 * analytics attempts written as "outcome/category".
 */
#include "viewmodels/assets/handoff/AssetHandoffSheetModel.h"

#include "api/client/APIError.h"
#include "models/navigation/DeepLinkTarget.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "viewmodels/assets/handoff/AssetAgentSendSheetModel.h"
#include "tests/viewmodels/assets/handoff/AssetHandoffSheetFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace test;
using Row = AssetHandoffSheetModel::DestinationRow;
using Option = AssetHandoffSheetModel::Option;

class AssetHandoffSheetModelTest : public AssetHandoffSheetFixture
{};

TEST_F(AssetHandoffSheetModelTest, AnAssetWithoutAWyrleLoadsNothingAndCannotBeSent)
{
    // No wyrle id means there is nothing to ask agents or threads for, so the form must settle
    // without a request and without a destination to pick.
    makeModel(std::nullopt);
    model->shown();
    pumpEvents();

    EXPECT_TRUE(roleLoads.isEmpty());
    EXPECT_TRUE(threadLoads.isEmpty());
    // The placeholder row has an empty id and is present even when no agent was loaded.
    EXPECT_EQ(model->agentOptions(), QList<Option>({{QString(), QStringLiteral("Choose an agent")}}));
    EXPECT_EQ(model->destinationRow(), Row::noThreadCaption);
    EXPECT_FALSE(model->canSend());
}

TEST_F(AssetHandoffSheetModelTest, ShowingTakesTheRequestsContextAndOffersItsAgentsAndThreads)
{
    makeModel(wyrle);
    // A title of spaces alone counts as no title: trimmed it is empty, so the row reads "Untitled
    // thread", while "  Weekly planning " just loses its outer spaces.
    Thread untitled = discussion(threadB);
    untitled.title = QStringLiteral("   ");
    Thread titled = discussion(threadA);
    titled.title = QStringLiteral("  Weekly planning ");
    roles.value = QList<Role>{role(roleA)};
    threads.value = QList<Thread>{titled, untitled};
    model->shown();
    pumpEvents();

    ASSERT_EQ(roleLoads.size(), 1);
    EXPECT_EQ(roleLoads[0].wyrleId, wyrle);
    EXPECT_EQ(roleLoads[0].accountUserID, QStringLiteral("uid-1"));
    // The assertion has to stop the test when there is no context, since the next line reads
    // through it.
    ASSERT_TRUE(shared->context());
    EXPECT_EQ(shared->context()->sourceThreadId, std::optional(threadA));
    EXPECT_EQ(model->threadOptions(),
        QList<Option>({{QString(), QStringLiteral("Choose a thread")}, {threadA, QStringLiteral("Weekly planning")},
            {threadB, QStringLiteral("Untitled thread")}}));
    EXPECT_EQ(model->destinationRow(), Row::threadPicker);
    EXPECT_EQ(model->selectedThreadId(), threadA) << "the asset's own thread is the default";

    // The placeholder rows clear the choice, and Send goes with it.
    model->selectRole(roleA);
    EXPECT_TRUE(model->canSend());
    model->selectRole(QString());
    EXPECT_EQ(model->selectedRoleId(), QString());
    EXPECT_FALSE(model->canSend());
    // The agent is chosen again first, so that the missing thread is the one reason left for Send
    // to be off.
    model->selectRole(roleA);
    model->selectThread(QString());
    EXPECT_FALSE(model->canSend());
    // A new discussion needs no existing thread: Send comes back although the thread choice is
    // still empty and no title was typed.
    model->setCreatesNewDiscussion(true);
    EXPECT_EQ(model->destinationRow(), Row::newThreadTitle);
    EXPECT_TRUE(model->canSend());
}

TEST_F(AssetHandoffSheetModelTest, HidingDuringTheLoadCancelsItAndItsLateAnswerChangesNothing)
{
    // No answer is prepared for the agents, so the load stays open and can be hidden while it
    // runs.
    makeModel(wyrle);
    model->shown();
    ASSERT_EQ(roles.count(), 1);
    EXPECT_TRUE(model->isLoading());

    model->hidden();
    pumpEvents();
    // Hiding cancels through the token handed to the load. The scripted load can answer all the
    // same, which is why the next step sends a late one.
    EXPECT_TRUE(roles.tokens[0].isCancelled());
    roles.answer(0, {role(roleA)});
    pumpEvents();
    // The coordinator's list is checked, not the form's rows, because a late answer would be
    // stored there first.
    EXPECT_TRUE(shared->roles().isEmpty());
}

TEST_F(AssetHandoffSheetModelTest, AConfirmedSendTakesOneTicketCommitsTheAttemptAndCompletesOnceBeforeDismissing)
{
    shownAndLoaded();
    model->selectRole(roleA);
    model->setInstruction(QStringLiteral("  Check the colours  "));
    model->send();
    EXPECT_TRUE(model->isSubmitting());
    EXPECT_FALSE(model->canCancel());
    // The running send blocks the second press by itself; a further request would show as a count
    // of two below and could start the agent twice.
    model->send(); // a second press while it runs sends nothing more
    ASSERT_EQ(sends.count(), 1);
    // The instruction is trimmed on its way into the request.
    EXPECT_EQ(sendCalls[0].request.instruction, std::optional(QStringLiteral("Check the colours")));

    sends.answer(0, confirmation(threadA, roleA));
    pumpEvents();

    // One send takes one navigation ticket, and the completion must carry that same generation,
    // here 1, along with the sign-in epoch.
    EXPECT_EQ(navigationGeneration, 1u);
    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions[0].result.threadId, threadA);
    EXPECT_EQ(completions[0].navigation, (AppState::NotificationNavigation{.generation = 1, .signInEpoch = 7}));
    // The order matters to the owner: the completion has to run while the sheet still stands, and
    // the dismissal follows it.
    EXPECT_TRUE(completedBeforeDismiss);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(attemptResults(), QStringList({QStringLiteral("success/none")}));
}

TEST_F(AssetHandoffSheetModelTest, ACompletionThatTakesTheSheetAwayEndsTheSendQuietly)
{
    shownAndLoaded();
    // This choice lands in the shared coordinator, so the second model built below can send
    // without being shown or given an agent again.
    model->selectRole(roleA);
    // Leading to the thread closes the page the sheet stood on, and the sheet with it.
    model = std::make_unique<AssetHandoffSheetModel>(services(), shared, request(wyrle),
        [this, firebaseUserID = QStringLiteral("uid-1")](const AssetHandoffNavigationResult &result,
            const AppState::NotificationNavigation &navigation) {
            // The reset destroys the model from inside its own callback. The captures are read
            // afterwards on purpose: they stay valid only if the model runs the callback from
            // somewhere that outlives it.
            model.reset();
            completions.append({result, navigation});
            EXPECT_EQ(firebaseUserID, QStringLiteral("uid-1")) << "the callback's own values outlive its owner";
        });
    QObject::connect(model.get(), &AssetHandoffSheetModel::completed, [this] { dismissed = true; });
    model->send();
    sends.answer(0, confirmation(threadA, roleA));
    pumpEvents();

    EXPECT_EQ(completions.size(), 1);
    EXPECT_FALSE(model);
    // With the model gone there is nobody left to emit completed, so the flag stays false although
    // the completion itself arrived.
    EXPECT_FALSE(dismissed);
}

TEST_F(AssetHandoffSheetModelTest, AFailedSendStaysOpenWithTheMessageAndAReportedFailure)
{
    shownAndLoaded();
    model->selectRole(roleA);
    // A failure set beforehand ends the send without an answer by index. The 404 becomes the
    // sentence about the missing asset or thread, not a bare status.
    sends.failure = std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = {}}));
    model->send();
    pumpEvents();

    EXPECT_TRUE(completions.isEmpty());
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(shared->errorMessage(), std::optional(QStringLiteral("The asset or thread is no longer available.")));
    EXPECT_EQ(attemptResults(), QStringList({QStringLiteral("failure/unknown")}));
    EXPECT_TRUE(model->canSend()) << "Send is available again";
}

TEST_F(AssetHandoffSheetModelTest, EditsWhileASendRunsAreRefusedSoItsOutcomeStands)
{
    shownAndLoaded();
    model->selectRole(roleA);
    model->send();
    ASSERT_TRUE(model->isSubmitting());

    // Each setter is tried while the request is out. If one took effect, the form would show a
    // choice other than the one already sent.
    model->selectRole(roleB);
    model->selectThread(threadB);
    model->setCreatesNewDiscussion(true);
    model->setNewDiscussionTitle(QStringLiteral("Another"));
    model->setInstruction(QStringLiteral("Changed my mind"));
    EXPECT_EQ(model->selectedRoleId(), roleA);
    EXPECT_EQ(model->selectedThreadId(), threadA);
    EXPECT_FALSE(shared->createsNewDiscussion());
    // The instruction was empty when the send began and has to stay so.
    EXPECT_EQ(shared->instruction(), QString());

    sends.answer(0, confirmation(threadA, roleA));
    pumpEvents();
    EXPECT_EQ(completions.size(), 1) << "the agent that started is where the person is led";
}

TEST_F(AssetHandoffSheetModelTest, AResultAfterTheFormWentStillSettlesTheAttemptButLeadsNowhere)
{
    shownAndLoaded();
    model->selectRole(roleA);
    model->send();
    // The form goes while the request is still open. The send does not depend on it: the attempt
    // is settled as a success, but the completion has no form left to run from.
    model.reset();

    sends.answer(0, confirmation(threadA, roleA));
    pumpEvents();
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(attemptResults(), QStringList({QStringLiteral("success/none")}));
}

TEST_F(AssetHandoffSheetModelTest, AResultAfterItsSessionEndedIsDroppedAndReportedAsAFailure)
{
    shownAndLoaded();
    model->selectRole(roleA);
    model->send();
    // Ending the session before the answer makes a confirmed send count as a failure: its result
    // belongs to an account that is no longer there, so neither the completion nor the dismissal
    // may follow.
    account.reset();

    sends.answer(0, confirmation(threadA, roleA));
    pumpEvents();
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(attemptResults(), QStringList({QStringLiteral("failure/unknown")}));
}

TEST_F(AssetHandoffSheetModelTest, ABlockThatBeginsIsAnnouncedOnceAndDisablesSendAndItsLiftIsQuiet)
{
    // The block is set before the form exists, so it is a starting value and not a change.
    blockSends(true);
    shownAndLoaded();
    model->selectRole(roleA);
    EXPECT_TRUE(announcer.texts().isEmpty()) << "the value the form starts with is not announced";
    EXPECT_FALSE(model->canSend());

    blockSends(false);
    EXPECT_TRUE(model->canSend());
    EXPECT_TRUE(announcer.texts().isEmpty());

    // The announcement belongs to the step from free to blocked. Of the two calls just the first
    // makes that step, so one text is expected.
    blockSends(true);
    blockSends(true);
    EXPECT_EQ(announcer.texts(), QStringList({QStringLiteral("Connect an AI to send to an agent.")}));
    EXPECT_FALSE(model->agentSendsBlocked() && model->canSend());

    // The link is built without a particular provider, hence the nullopt in the expected address.
    model->connectProvider();
    ASSERT_EQ(openedLinks.size(), 1);
    EXPECT_EQ(openedLinks[0], DeepLinkTarget::addProviderKeyURL(std::nullopt));
}

TEST_F(AssetHandoffSheetModelTest, TheChoiceHoldsWhileTheShownFormSendsAndSwitchingKeepsTheCoordinator)
{
    // The outer sheet and the form work on the same one-agent coordinator, which is how the sheet
    // learns that a send is running. The coordinator for several agents has empty dependencies, as
    // nothing is sent through it here.
    AssetAgentSendSheetModel sheet(request(wyrle),
        {.oneAgent = shared,
            .severalAgents = std::make_shared<AssetFanoutCoordinator>(AssetFanoutCoordinator::Dependencies{})},
        AssetAgentSendChoice::one);
    shownAndLoaded();
    model->selectRole(roleA);
    model->setInstruction(QStringLiteral("Keep this"));
    model->send();
    ASSERT_TRUE(sheet.isSubmitting());
    // Switching now would take the form away from under its open request, so the choice stays on
    // one agent.
    sheet.setChoice(AssetAgentSendChoice::several);
    EXPECT_EQ(sheet.choice(), AssetAgentSendChoice::one);

    // A failure ends the send and keeps the sheet open, which frees the choice again.
    sends.fail(0, std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = {}})));
    pumpEvents();
    sheet.setChoice(AssetAgentSendChoice::several);
    EXPECT_EQ(sheet.choice(), AssetAgentSendChoice::several);
    EXPECT_FALSE(sheet.isSubmitting());

    // Back on one agent, a new form finds what the coordinator kept.
    sheet.setChoice(AssetAgentSendChoice::one);
    // The form is built new over the coordinator the sheet kept. The loads are scripted again with
    // roleA and threadA among the answers, so the kept choices are still on offer once loaded.
    model = std::make_unique<AssetHandoffSheetModel>(services(), sheet.oneAgent(), request(wyrle), completion());
    roles.value = QList<Role>{role(roleA), role(roleB)};
    threads.value = QList<Thread>{discussion(threadA), discussion(threadB)};
    model->shown();
    pumpEvents();
    EXPECT_EQ(shared->instruction(), QStringLiteral("Keep this"));
    EXPECT_EQ(model->selectedRoleId(), roleA);
    EXPECT_EQ(model->selectedThreadId(), threadA);
}

} // namespace
} // namespace quorell
