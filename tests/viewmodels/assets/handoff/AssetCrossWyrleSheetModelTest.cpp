// The copy sheet's logic without painting: its texts, what it enables, the
// send and its analytics attempt, the four ends of a Cancel, the sheet going
// away in the middle of a copy, and what it speaks.

#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include "api/client/APIError.h"
#include "tests/viewmodels/assets/handoff/AssetCrossWyrleSheetFixture.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using SheetModel = AssetCrossWyrleSheetModel;

// Takes a usual thread and replaces only its title; std::nullopt stands for a thread without one,
// which is distinct from a blank title.
Thread crossWyrleSheetTitled(std::optional<QString> title)
{
    Thread thread = crossWyrleThread(u8("t"), u8("w"));
    thread.title = std::move(title);
    return thread;
}

} // namespace

TEST(AssetCrossWyrleSheetTexts, ProgressNamesAndDisclosure)
{
    // Idle yields no text at all, not an empty string, so the sheet can tell that there is no
    // progress to show.
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::idle()), std::nullopt);
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::preparing()), u8("Preparing the copy…"));
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::copying(0, 3)), u8("Copying files on this device: 0 of 3"));
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::copying(1200, 1500)),
        u8("Copying files on this device: 1200 of 1500"))
        << "plain digits, no grouping";
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::starting()), u8("Starting the agent…"));
    EXPECT_EQ(SheetModel::progressText(CrossWyrlePhase::cancelling()), u8("Cancelling…"));

    // With the third argument true the stored name "Home" gives way to the fixed "Ombry"; without
    // it the wyrle's own name is used.
    EXPECT_EQ(CrossWyrleCoordinator::wyrleDisplayName(crossWyrleWyrle(u8("w"), u8("Home"), true)), u8("Ombry"));
    EXPECT_EQ(CrossWyrleCoordinator::wyrleDisplayName(crossWyrleWyrle(u8("w"), u8("Berlin"))), u8("Berlin"));

    // Titles are trimmed at both ends, and one made only of whitespace falls back to the same text
    // as a missing one.
    EXPECT_EQ(SheetModel::threadTitle(crossWyrleSheetTitled(u8("  Launch \n"))), u8("Launch"));
    EXPECT_EQ(SheetModel::threadTitle(crossWyrleSheetTitled(u8(" \n "))), u8("Untitled thread"));
    EXPECT_EQ(SheetModel::threadTitle(crossWyrleSheetTitled(std::nullopt)), u8("Untitled thread"));

    // The whole paragraph is compared because it tells the user who encrypts the copy and what
    // does not travel with it; a change of wording should be deliberate.
    const QString readable = SheetModel::disclosureText(AssetCustody::serverReadable);
    EXPECT_EQ(readable,
        u8("The other wyrle gets its own copy of the files and title, re-encrypted by Quorell under a "
           "new key for that wyrle. Its review starts fresh: the copy arrives as Proposed, not "
           "reviewed. Later changes here don't reach it, and the description stays here."));
    // An unknown custody gets the on-device wording of a blind one, not the sentence saying
    // Quorell re-encrypts the files.
    for (const AssetCustody custody : {AssetCustody::serverBlind, AssetCustody::unknown})
        EXPECT_TRUE(SheetModel::disclosureText(custody).contains(u8(", encrypted for that wyrle on this device. ")));
}

// Adds nothing to the fixture; it gives this suite its own name in GoogleTest.
class AssetCrossWyrleSheetModelTest : public AssetCrossWyrleSheetFixture
{};

TEST_F(AssetCrossWyrleSheetModelTest, LoadsOnceShownAndOffersOnlyTheOtherWyrles)
{
    makeModel(request());
    EXPECT_EQ(model->coordinator(), nullptr) << "made when first shown";
    EXPECT_EQ(model->destination(), SheetModel::Destination::noOtherWyrle);
    // Holding the first load keeps the sheet in its loading state long enough to check it. This
    // must be scripted before appear(), which makes the call.
    wyrleLoads.nextHeld();
    model->appear();
    EXPECT_EQ(model->destination(), SheetModel::Destination::loadingWyrles);
    EXPECT_FALSE(model->isSendEnabled());
    wyrleLoads.last().reply.finish(wyrleList);
    pumpEvents();
    EXPECT_EQ(model->destination(), SheetModel::Destination::wyrlePicker);
    // The source wyrle has been filtered out of the loaded list, which leaves wyrle-b at the
    // front.
    ASSERT_EQ(model->coordinator()->wyrles().size(), 2);
    EXPECT_EQ(model->coordinator()->wyrles()[0].id, u8("wyrle-b"));

    // Shown again: the same coordinator, loaded again.
    model->disappear();
    model->appear();
    pumpEvents();
    // One coordinator but two loads: showing the sheet again refreshes the list without discarding
    // the coordinator and its state.
    EXPECT_EQ(coordinatorsMade, 1);
    EXPECT_EQ(wyrleLoads.calls.size(), 2);

    model->chooseWyrle(u8("wyrle-c"));
    // Choosing a wyrle starts further loads, so the destination becomes complete only after some
    // turns of the event loop.
    ASSERT_TRUE(pumpUntil([&] { return model->destination() == SheetModel::Destination::complete; }));
    EXPECT_TRUE(model->isSendEnabled());
    EXPECT_EQ(model->confirmationTitle(), u8("Send a copy from Source to Ombry?"));
    EXPECT_EQ(model->confirmationMessage(),
        u8("Launch plan is copied into Ombry as Proposed, not reviewed, and the "
           "agent starts on the copy. Review starts fresh there."));

    // The placeholder row clears the choice and its rows.
    model->chooseWyrle(std::nullopt);
    // Clearing the choice goes back to the picker, not to the loading state, because the wyrles
    // are still loaded.
    pumpEvents();
    EXPECT_EQ(model->destination(), SheetModel::Destination::wyrlePicker);
    EXPECT_FALSE(model->isSendEnabled());
    EXPECT_TRUE(announcer.texts().isEmpty()) << "loads and choices are not spoken";
}

TEST_F(AssetCrossWyrleSheetModelTest, NothingLoadsWithoutTheAssetsWyrleOrForAnotherAccount)
{
    // Each request breaks one precondition: the first has no source wyrle to copy from, the second
    // names uid-2 while the fixture is set up for uid-1.
    AssetHandoffSheetRequest noWyrle = request();
    noWyrle.asset.wyrleId.reset();
    AssetHandoffSheetRequest otherAccount = request();
    otherAccount.firebaseUserID = u8("uid-2");
    for (const AssetHandoffSheetRequest &sheetRequest : {noWyrle, otherAccount}) {
        makeModel(sheetRequest);
        model->appear();
        pumpEvents();
        EXPECT_EQ(model->destination(), SheetModel::Destination::noOtherWyrle);
        EXPECT_FALSE(model->isSendEnabled());
    }
    // Both requests were turned down before any call, so the earlier noOtherWyrle did not come
    // from an empty reply.
    EXPECT_TRUE(wyrleLoads.calls.isEmpty());

    // Here the load does run, once, but its single entry is the asset's own wyrle, so filtering
    // leaves nothing to offer.
    wyrleList = {crossWyrleWyrle(u8("wyrle-src"), u8("Source"))};
    makeModel(request());
    model->appear();
    pumpEvents();
    EXPECT_EQ(wyrleLoads.calls.size(), 1);
    EXPECT_EQ(model->destination(), SheetModel::Destination::noOtherWyrle) << "the own wyrle is never offered";
}

TEST_F(AssetCrossWyrleSheetModelTest, AFailedLoadShowsNoRowsAndTryAgainLoadsAgain)
{
    makeModel(request());
    // Only the next load is scripted to fail, which is why the retry below succeeds without
    // further setup.
    wyrleLoads.nextFails(std::make_exception_ptr(std::runtime_error("down")));
    model->appear();
    pumpEvents();
    EXPECT_EQ(model->destination(), SheetModel::Destination::nothing);
    EXPECT_TRUE(model->coordinator()->loadFailed());
    // The failure is spoken once. Unlike an ordinary load, it needs the user to act.
    EXPECT_EQ(announcer.texts(), QStringList{u8("Couldn't load your wyrles.")});

    model->retry();
    pumpEvents();
    EXPECT_EQ(model->destination(), SheetModel::Destination::wyrlePicker);
}

TEST_F(AssetCrossWyrleSheetModelTest, ASuccessfulCopyHandsOverTheResultAndTheTicketTakenAtConfirmation)
{
    openSheet();
    const QList<AssetsAPI::AssetTransfer::File> files{sourceFile(u8("a"), "one"), sourceFile(u8("b"), "two"),
        sourceFile(u8("c"), "three")};
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), files));
    // Holding finalize stops the copy after its files are done but before it completes, so the
    // locked form can be examined.
    finalizes.nextHeld();

    model->copyAndSend();
    // While sending, the inputs and interactive dismissal are locked, but Cancel has to stay
    // available as the way out.
    ASSERT_TRUE(pumpUntil([&] { return finalizes.calls.size() == 1; }));
    EXPECT_FALSE(model->isSendEnabled());
    EXPECT_FALSE(model->arePickersEnabled());
    EXPECT_FALSE(model->isInstructionEnabled());
    EXPECT_FALSE(model->canDismissInteractively());
    EXPECT_TRUE(model->isCancelEnabled());
    ++navigationGeneration; // something else navigated meanwhile: the ticket stays the confirmation's
    finalizes.last().reply.finish(transfer(u8("completed"), u8("server_blind"), files));
    ASSERT_TRUE(pumpUntil([&] { return dismissals == 1; }));

    ASSERT_EQ(completions.size(), 1);
    EXPECT_EQ(completions[0].result.threadId, u8("thread-1"));
    // The counter began at 40, confirmation took 41, and the increment above made it 42. Still
    // seeing 41 proves the ticket was not taken at completion.
    EXPECT_EQ(completions[0].ticket, (AppState::NotificationNavigation{.generation = 41, .signInEpoch = 7}));
    EXPECT_EQ(results(), QStringList{u8("success/none")});
    // Three files give four counts, 0 to 3, between the preparing and starting texts. Comparing
    // the full list also rules out repeated or extra announcements.
    EXPECT_EQ(announcer.texts(),
        (QStringList{u8("Preparing the copy…"), u8("Copying files on this device: 0 of 3"),
            u8("Copying files on this device: 1 of 3"), u8("Copying files on this device: 2 of 3"),
            u8("Copying files on this device: 3 of 3"), u8("Starting the agent…")}));
}

TEST_F(AssetCrossWyrleSheetModelTest, ACompletionThatClosesTheSheetEndsTheCopyCleanly)
{
    // Going to the thread takes the sheet, and its model, down.
    bool completed = false;
    // A raw pointer, since the callback deletes the model while the model is still calling it.
    // After invoking the completion the model must not touch its own members. The variable is
    // captured by reference because it is assigned only after the lambda is made.
    AssetCrossWyrleSheetModel *closing = nullptr;
    closing = new AssetCrossWyrleSheetModel(request(), services(),
        [&](const AssetHandoffNavigationResult &, const AppState::NotificationNavigation &) {
            completed = true;
            delete closing;
        });
    closing->appear();
    pumpEvents();
    closing->chooseWyrle(u8("wyrle-b"));
    ASSERT_TRUE(pumpUntil([&] { return closing->isSendEnabled(); }));
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_readable")));
    closing->copyAndSend();
    ASSERT_TRUE(pumpUntil([&] { return completed; }));
    // Gives work still queued after the deletion a chance to run, so a late use of the deleted
    // model would surface here.
    pumpEvents();
    EXPECT_EQ(results(), QStringList{u8("success/none")});
}

TEST_F(AssetCrossWyrleSheetModelTest, AFailedCopyStaysOpenWithItsMessageAndReportsAFailure)
{
    openSheet();
    // The very first request fails, so no transfer was created and there is nothing for the copy
    // to resume.
    prepares.nextFails(std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = {}})));

    model->copyAndSend();
    // A failure does not dismiss the sheet, so the reported outcome is the signal that the send
    // has ended.
    ASSERT_TRUE(pumpUntil([&] { return !results().isEmpty(); }));
    EXPECT_EQ(results(), QStringList{u8("failure/unknown")});
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(completions.isEmpty());
    EXPECT_EQ(announcer.texts().last(), u8("The asset is no longer available."));
    EXPECT_TRUE(model->isSendEnabled()) << "the form keeps its choices";
}

TEST_F(AssetCrossWyrleSheetModelTest, BlockedAgentSendsDisableSendWhateverTheCoordinatorSays)
{
    openSheet();
    int changes = 0;
    QObject::connect(model.get(), &SheetModel::changed, model.get(), [&] { ++changes; });
    // Establishes that the coordinator alone would allow the send, so the disabled state below can
    // come only from readiness.
    ASSERT_TRUE(model->coordinator()->canSend());
    // Applying an empty account list is what blocks agent sends here.
    readiness.applyAccounts({}, true);
    EXPECT_TRUE(model->agentSendsBlocked());
    EXPECT_GT(changes, 0) << "the sheet redraws the notice";
    EXPECT_FALSE(model->isSendEnabled());
    // Called directly, past the disabled button: copyAndSend() has to check the block itself, and
    // no prepare request may go out.
    model->copyAndSend();
    pumpEvents();
    EXPECT_TRUE(prepares.calls.isEmpty());
}

// A copy whose transfer exists and is waiting on a download when Cancel is
// pressed; how the backend answers the cancel decides the rest.
TEST_F(AssetCrossWyrleSheetModelTest, CancelDuringACopyEndsAsTheBackendSays)
{
    // One backend answer and the state it should leave. Without an answer the cancel request
    // fails; targetAsset is written into the answer before it is delivered; an empty results list
    // means no outcome was reported.
    struct Row
    {
        const char *name;
        std::optional<AssetsAPI::AssetTransfer> answer;
        std::optional<QString> targetAsset;
        int dismissals;
        QStringList results;
        std::optional<QString> message;
        bool stillActive;
    };
    const AssetsAPI::AssetTransfer cancelled = transfer(u8("cancelled"));
    // A cancelled transfer closes the sheet only if no copy remains. With a target asset, or with
    // a transfer that had completed, the sheet stays open to explain what exists. An unconfirmed
    // cancel also keeps the operation active, so that Cancel can be pressed again.
    const QList<Row> rows{
        {"nothing remains", cancelled, std::nullopt, 1, {u8("cancelled/none")}, std::nullopt, false},
        {"copy kept", cancelled, u8("asset-copy"), 0, {u8("cancelled/none")},
            u8("No agent was started, but the copy was already made. It stays in Berlin as Proposed."), false},
        {"agent already started", transfer(u8("completed")), std::nullopt, 0, {u8("success/none")},
            u8("The agent had already started. Stop it from its thread in the other wyrle."), false},
        {"not confirmed", std::nullopt, std::nullopt, 0, {}, u8("Quorell couldn't confirm the cancel. Try again."),
            true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Removes any operation a previous row left stored; otherwise the next sheet would open
        // locked to it.
        defaults.remove(AssetCrossWyrleOperationStore::userDefaultsKey);
        dismissals = 0;
        analyticsClient.clear();
        // A new attempt for every row, assigned before openSheet() because request() copies it
        // into the model.
        attempt = analytics.startFeatureAttempt(FeatureAction::assetsSendTo, AnalyticsEntryPoint::inlineContent,
            std::nullopt);
        openSheet();
        prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), {sourceFile(u8("a"), "one")}));
        // The held download keeps the copy in its copying phase after prepare has returned a
        // transfer.
        downloads.nextHeld();
        model->copyAndSend();
        ASSERT_TRUE(pumpUntil([&] { return model->coordinator()->phase().kind() == CrossWyrlePhase::Kind::copying; }));
        // The backend can be asked to cancel only a transfer whose id is known, so this must hold
        // before cancel() is called.
        ASSERT_TRUE(model->coordinator()->active()->transferId);

        // The answer is held as well, which makes the cancelling phase visible before the outcome
        // replaces it.
        cancels.nextHeld();
        model->cancel();
        EXPECT_EQ(model->coordinator()->phase(), CrossWyrlePhase::cancelling());
        EXPECT_FALSE(model->isCancelEnabled());
        if (row.answer) {
            // A copy, because two rows share the same cancelled transfer and differ only in their
            // target asset.
            AssetsAPI::AssetTransfer answer = *row.answer;
            answer.targetAssetId = row.targetAsset;
            cancels.last().reply.finish(answer);
        } else {
            cancels.last().reply.fail(std::make_exception_ptr(std::runtime_error("lost")));
        }
        pumpEvents();

        // The sheet has settled by now although the download is still held: the outcome follows
        // from the cancel answer alone.
        EXPECT_EQ(dismissals, row.dismissals);
        EXPECT_EQ(results(), row.results) << "the stopped send reports nothing itself";
        EXPECT_EQ(model->coordinator()->errorMessage(), row.message);
        EXPECT_EQ(model->coordinator()->active().has_value(), row.stillActive);
        EXPECT_TRUE(model->isCancelEnabled());
        EXPECT_TRUE(announcer.texts().contains(u8("Cancelling…")));
        // Frees the held download so the stopped send can unwind, then drops the model and pumps,
        // leaving no work from this row to disturb the next.
        downloads.releaseAll();
        model.reset();
        pumpEvents();
    }
    // The unconfirmed cancel forgot its attempt: nothing reports it later.
    analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    // The client was last cleared at the start of the final row, which expected no results. The
    // list stays empty only if the finish call is ignored for the forgotten attempt.
    EXPECT_TRUE(results().isEmpty());
}

TEST_F(AssetCrossWyrleSheetModelTest, CancelWithNothingUnderWayOnlyCloses)
{
    openSheet();
    model->cancel();
    // With no send active, cancel() just asks for dismissal. No request goes to the backend and no
    // event is recorded, so an unused sheet does not count as a cancelled send.
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(cancels.calls.isEmpty());
    EXPECT_TRUE(analyticsClient.events().isEmpty());
}

TEST_F(AssetCrossWyrleSheetModelTest, TheSheetGoingAwayStopsTheCopyAndSettlesItsAttempt)
{
    // Hiding leaves the copy running; only the end of the sheet stops it.
    openSheet();
    // Holding prepare parks the send at its first request, before any transfer id is known.
    prepares.nextHeld();
    model->copyAndSend();
    pumpEvents();
    model->disappear();
    pumpEvents();
    // The cancellation token shows whether the request itself was told to stop, which the missing
    // results alone would not prove.
    EXPECT_FALSE(prepares.last().token.isCancelled());
    EXPECT_TRUE(results().isEmpty());

    // finish() is the end of the sheet: it cancels the token and settles the attempt. It raises no
    // dismiss request, and the completion is not called.
    model->finish();
    ASSERT_TRUE(pumpUntil([&] { return !results().isEmpty(); }));
    EXPECT_EQ(results(), QStringList{u8("cancelled/none")}) << "nothing known to have started: cancelled";
    EXPECT_TRUE(prepares.last().token.isCancelled());
    EXPECT_EQ(dismissals, 0);
    EXPECT_TRUE(completions.isEmpty());
}

TEST_F(AssetCrossWyrleSheetModelTest, TheCopyOutlivesTheModelUntilItEnds)
{
    openSheet();
    prepares.nextHeld();
    model->copyAndSend();
    pumpEvents();
    // No events are pumped between finish() and reset(), so the send has had no chance to unwind
    // when the model disappears.
    model->finish();
    model.reset();
    // The temporary from lock() is released at the end of the statement, so this check does not
    // itself keep the coordinator alive.
    ASSERT_TRUE(shared.lock()) << "held by the send still unwinding";
    ASSERT_TRUE(pumpUntil([&] { return !results().isEmpty(); }));
    EXPECT_EQ(results(), QStringList{u8("cancelled/none")});
    pumpEvents();
    // A null here means that nothing, including the finished send, still owns the coordinator; a
    // reference cycle would keep it alive and fail the check.
    EXPECT_FALSE(shared.lock()) << "released with its last task";
}

TEST_F(AssetCrossWyrleSheetModelTest, AnUnfinishedCopyReopensLockedToItsDestination)
{
    openSheet();
    // The transfer is created and then its download fails, which leaves a stored operation that a
    // later sheet can pick up.
    prepares.nextAnswers(transfer(u8("awaiting_upload"), u8("server_blind"), {sourceFile(u8("a"), "one")}));
    downloads.nextFails(std::make_exception_ptr(std::runtime_error("device")));
    model->editInstruction(u8("Check the numbers"));
    model->copyAndSend();
    ASSERT_TRUE(pumpUntil([&] { return !results().isEmpty(); }));
    model->finish();
    model.reset();
    // Starts the recording afresh, so the later check hears only the reopened sheet.
    announcer = RecordingAnnouncer();

    makeModel(request());
    model->appear();
    ASSERT_TRUE(pumpUntil([&] { return model->coordinator()->active().has_value(); }));
    // The destination comes back from the stored operation without chooseWyrle() being called. The
    // pickers stay locked to it, while the instruction can be edited.
    EXPECT_EQ(model->coordinator()->selectedWyrleId(), u8("wyrle-b"));
    EXPECT_TRUE(model->showsUnfinishedNote());
    EXPECT_FALSE(model->arePickersEnabled());
    EXPECT_TRUE(model->isInstructionEnabled());
    EXPECT_FALSE(model->canDismissInteractively()) << "its transfer exists";
    // The instruction text is not restored, so sending now would differ from the first send, which
    // said "Check the numbers".
    EXPECT_TRUE(model->coordinator()->instruction().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty()) << "what the sheet opens with is not spoken";

    // Other instructions conflict until they are edited or given up.
    prepares.nextFails(std::make_exception_ptr(
        APIError(apierror::HTTPError{.statusCode = 409, .message = u8("instructions differ")})));
    // The 409 becomes a conflict that disables Send, since repeating the same text would meet the
    // same refusal. Editing the instruction lifts the block without another request.
    model->copyAndSend();
    ASSERT_TRUE(pumpUntil([&] { return model->coordinator()->earlierSendConflicts(); }));
    EXPECT_FALSE(model->isSendEnabled());
    model->editInstruction(u8("Check the numbers"));
    EXPECT_TRUE(model->isSendEnabled());
}

TEST_F(AssetCrossWyrleSheetModelTest, AnUnreadableStoreOrAStoredWyrleNoLongerOfferedLeavesThePickersFree)
{
    // A well-formed operation whose target, wyrle-left, is not among the wyrles the fixture loads,
    // so it cannot be resumed.
    AssetCrossWyrlePendingOperation gone;
    gone.targetWyrleId = u8("wyrle-left");
    gone.targetThreadId = u8("thread-1");
    gone.roleId = u8("role-2");
    gone.transferId = u8("transfer-0");
    // Kept as functions so that each write happens just before its own sheet opens; the second
    // replaces the unreadable data of the first.
    const QList<std::function<void()>> stores{
        [&] { defaults.setData(AssetCrossWyrleOperationStore::userDefaultsKey, "{not json"); },
        [&] { AssetCrossWyrleOperationStore::live(defaults).save(u8("uid-1"), u8("asset-1"), gone); },
    };
    for (const std::function<void()> &store : stores) {
        store();
        makeModel(request());
        model->appear();
        pumpEvents();
        // Bad or outdated stored data is treated as no operation: nothing is preselected, no note
        // appears and the user can start afresh.
        EXPECT_EQ(model->coordinator()->active(), std::nullopt);
        EXPECT_FALSE(model->showsUnfinishedNote());
        EXPECT_TRUE(model->arePickersEnabled());
        EXPECT_TRUE(model->canDismissInteractively());
        EXPECT_EQ(model->coordinator()->selectedWyrleId(), std::nullopt);
    }
}

TEST_F(AssetCrossWyrleSheetModelTest, TheLimitNoteShowsFromFourThousandCharacters)
{
    openSheet();
    // 3999 characters stay one below the limit. The 4001 below are cut to 4000, and the note
    // appears with the text exactly at the limit.
    model->editInstruction(QString(3999, QLatin1Char('a')));
    EXPECT_FALSE(model->showsInstructionLimitNote());
    model->editInstruction(QString(4001, QLatin1Char('a')));
    EXPECT_EQ(model->coordinator()->instruction().size(), 4000);
    EXPECT_TRUE(model->showsInstructionLimitNote());
    // Characters as a person counts them: 3999 faces are two units each.
    QString faces;
    for (int i = 0; i < 3999; ++i)
        faces += QString::fromUtf8("\U0001F600");
    // This string holds 7998 UTF-16 units, so a check on QString::size() would show the note and
    // cut the text, although it has only 3999 characters.
    model->editInstruction(faces);
    EXPECT_FALSE(model->showsInstructionLimitNote());
}
