/*
 * Covers the composer model's behaviour around sending: what blocks a send, what a taken or
 * refused one leaves behind, and what is announced, shown or offered meanwhile. Changes reach the
 * model either through `setInputs()` with edited inputs or through the shared services, such as
 * the key check and the manager's records. A send stays pending until the test answers it, which
 * lets the tests look at the model in between.
 */
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/encryption/KeyVerificationStatus.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/viewmodels/composer/MessageComposerFixture.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/composer/ComposerMentions.h"

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

using namespace quorell;
using namespace quorell::test;

class MessageComposerModelTest : public MessageComposerFixture
{};

// Each case breaks one rule and must leave both signs of a send untouched: nothing reaches
// `onSend`, and the model does not claim to be submitting.
TEST_F(MessageComposerModelTest, NothingIsSentWhileASendRuleBlocksIt)
{
    struct Case
    {
        const char *name;
        QString text;
        // Gets both the inputs and the model because some rules depend on inputs and others on
        // attachments the model holds itself.
        std::function<void(MessageComposerInputs &, MessageComposerModel &)> arrange;
    };
    const Case cases[] = {
        {"blank text with attachments", QStringLiteral(" \n\t "),
            [](MessageComposerInputs &, MessageComposerModel &m) {
                // Attachments do not make up for text that is only whitespace.
                for (const char *id : {"a", "b", "c"})
                    m.attachments().append(attachment(QLatin1StringView(id)));
            }},
        {"upload running", QStringLiteral("hi"),
            [](MessageComposerInputs &, MessageComposerModel &m) { m.attachments().beginUpload(QUuid::createUuid()); }},
        {"blocker", QStringLiteral("hi"),
            [](MessageComposerInputs &in, MessageComposerModel &) {
                in.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent."),
                    .actionLabel = QStringLiteral("Connect…")};
            }},
        {"disabled", QStringLiteral("hi"),
            [](MessageComposerInputs &in, MessageComposerModel &) { in.isDisabled = true; }},
        {"recording", QStringLiteral("hi"),
            [](MessageComposerInputs &in, MessageComposerModel &) { in.isRecordingVoice = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        text = c.text;
        MessageComposerInputs inputs = composerInputs();
        MessageComposerModel &model = makeModel(inputs);
        c.arrange(inputs, model);
        // Passes on what `arrange` changed in the local inputs; the model was made with the
        // earlier values.
        model.setInputs(inputs);
        model.send();
        pumpEvents();
        EXPECT_TRUE(sent.isEmpty());
        EXPECT_FALSE(model.isSubmittingSend());
    }

    // Comes after the table because the key check is shared by all models here. Set earlier, it
    // would block every case and hide the rule each one is about.
    appState->keyCheck().setKeyVerificationStatus(keyverification::Checking{});
    text = QStringLiteral("hi");
    MessageComposerModel &unverified = makeModel(composerInputs());
    unverified.send();
    pumpEvents();
    EXPECT_TRUE(sent.isEmpty()) << "an unverified key";
}

// Inputs with one agent to mention.
MessageComposerInputs mentioningInputs(MessageComposerInputs inputs)
{
    Role ada;
    ada.id = QStringLiteral("ada");
    ada.name = QStringLiteral("Ada");
    inputs.mentionableRoles = {ada};
    return inputs;
}

// A taken send removes its own attachments, closes the mention suggestions and clears the thread's
// queue failure, but keeps what was attached while it was waiting.
TEST_F(MessageComposerModelTest, ASuccessfulSendTakesOutOnlyWhatItSent)
{
    text = QStringLiteral("hi");
    manager->records().setQueueFailures({{QStringLiteral("t1"), QStringLiteral("Couldn't send the queued message.")}});
    MessageComposerModel &model = makeModel(mentioningInputs(composerInputs()));
    model.shown();
    EXPECT_EQ(model.queueFailure(), QStringLiteral("Couldn't send the queued message."));
    for (const char *id : {"a", "b", "c"})
        model.attachments().append(attachment(QLatin1StringView(id)));
    model.textEdited(QStringLiteral("hi @ad"));
    // The query is what follows the @, so "hi @ad" gives "ad".
    EXPECT_EQ(model.mentions().state(), (MentionState{.showSuggestions = true, .query = QStringLiteral("ad")}));

    model.send();
    model.send(); // a second Return while the first is awaited
    // Already true before any events are pumped. That is what turns the second `send()` away and
    // leaves one entry in `sent`.
    EXPECT_TRUE(model.isSubmittingSend());
    pumpEvents();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(idsOf(sent[0]), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));

    // Added after a, b and c went out. Clearing the whole list on success would lose it.
    model.attachments().append(attachment(QStringLiteral("d")));
    answerSend(true);
    EXPECT_FALSE(model.isSubmittingSend());
    EXPECT_EQ(idsOf(model.attachments().attachments()), QStringList{QStringLiteral("d")});
    // Cleared in the shared records too, not just in this model's view of them.
    EXPECT_FALSE(manager->records().queueFailures().contains(QStringLiteral("t1")));
    EXPECT_EQ(model.queueFailure(), std::nullopt);
    EXPECT_EQ(model.mentions().state(), MentionState{});
}

// A refused send must leave the composer as it was, so the person can try again without attaching
// or typing anything anew.
TEST_F(MessageComposerModelTest, AFailedSendKeepsEverythingAndTakesBackTheDraftSyncsNote)
{
    text = QStringLiteral("hi");
    MessageComposerModel &model = makeModel(mentioningInputs(composerInputs()));
    model.shown();
    model.attachments().append(attachment(QStringLiteral("a")));
    model.textEdited(QStringLiteral("hi @ad"));
    model.send();
    pumpEvents();
    // The draft sync is told of the sent text before the answer is known, so a failure has to undo
    // that note.
    EXPECT_EQ(drafts->state(QStringLiteral("thread:t1"))->justSent, QStringLiteral("hi @ad"));

    answerSend(false);
    EXPECT_FALSE(model.isSubmittingSend());
    EXPECT_EQ(idsOf(model.attachments().attachments()), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(model.mentions().state().showSuggestions);
    EXPECT_EQ(drafts->state(QStringLiteral("thread:t1"))->justSent, std::nullopt);
    // The stamp for the thread must not carry the time of a draft that was never taken.
    EXPECT_EQ(drafts->sentStamp(QStringLiteral("t1")).draftTypedAt, std::nullopt);
}

// Both composers see the key become verified, but the announcement is made once for the two of
// them.
TEST_F(MessageComposerModelTest, SendIsAvailableIsSaidOnceByTheFirstComposer)
{
    // Set before the models exist, so that they start unverified and see the change.
    appState->keyCheck().setKeyVerificationStatus(keyverification::Checking{});
    MessageComposerModel &first = makeModel(composerInputs());
    MessageComposerModel &second = makeModel(composerInputs(QStringLiteral("new:w1")));
    EXPECT_FALSE(first.isKeyVerified());

    appState->keyCheck().setKeyVerificationStatus(keyverification::Verified{});
    EXPECT_TRUE(first.isKeyVerified() && second.isKeyVerified());
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Send is available")});

    // Made when the key is already verified, so there is no change for it to announce.
    makeModel(composerInputs(QStringLiteral("thread:t2")));
    EXPECT_EQ(announcer.texts().size(), 1) << "a composer shown later";
}

TEST_F(MessageComposerModelTest, ABlockerIsAnnouncedWhenItComesOrItsMessageChanges)
{
    MessageComposerInputs inputs = composerInputs();
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("first")};
    MessageComposerModel &model = makeModel(inputs);
    // The same blocker again, which is not news either.
    model.setInputs(inputs);
    EXPECT_TRUE(announcer.texts().isEmpty()) << "already set when first shown";

    // Five updates follow but only two announcements: the new message is said once, its repeat and
    // the removal are silent, and the same message is said again when it returns after having been
    // gone.
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("second")};
    model.setInputs(inputs);
    model.setInputs(inputs);
    inputs.sendBlocker.reset();
    model.setInputs(inputs);
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("second")};
    model.setInputs(inputs);
    EXPECT_EQ(announcer.texts(), (QStringList{QStringLiteral("second"), QStringLiteral("second")}));
}

// The placeholder shows only in an empty composer, so a blocker's message moves to a separate
// notice as soon as there is text.
TEST_F(MessageComposerModelTest, PlaceholderAndBlockerNoticeFollowTheTextAndRecipient)
{
    MessageComposerInputs inputs = composerInputs();
    MessageComposerModel &model = makeModel(inputs);
    EXPECT_EQ(model.placeholderText(), QStringLiteral("Message"));
    inputs.recipient.toPeople = true;
    model.setInputs(inputs);
    EXPECT_EQ(model.placeholderText(), QStringLiteral("Message everyone here, or @ one of your agents"));
    // The blocker takes precedence over the wording for people, and the placeholder uses a shorter
    // form of its message.
    inputs.sendBlocker = ComposerSendBlocker{.message = QStringLiteral("Connect an AI to send to an agent.")};
    model.setInputs(inputs);
    EXPECT_EQ(model.placeholderText(), QStringLiteral("Connect an AI to send"));
    EXPECT_EQ(model.blockerNotice(), std::nullopt) << "the placeholder carries it";
    EXPECT_FALSE(model.showsMic());
    // Set on the inputs directly; the fixture's `text` is not involved.
    inputs.messageText = QStringLiteral("hi");
    model.setInputs(inputs);
    EXPECT_EQ(model.blockerNotice(), QStringLiteral("Connect an AI to send to an agent."));
}

// The action needs both a running agent and a stop handler. Taking either away withdraws it.
TEST_F(MessageComposerModelTest, StopIsPublishedOnlyWhileAnAgentRunsAndRecordsItself)
{
    int stops = 0;
    MessageComposerInputs inputs = composerInputs();
    inputs.onStop = [&stops] { ++stops; };
    MessageComposerModel &model = makeModel(inputs);
    EXPECT_FALSE(model.stopAction());
    inputs.isAgentRunning = true;
    model.setInputs(inputs);
    const std::optional<std::function<void()>> stop = model.stopAction();
    ASSERT_TRUE(stop);
    (*stop)();
    EXPECT_EQ(stops, 1);
    // Calling the published action also records an intent, with the menu command as its entry
    // point.
    const auto intents = client.named(QStringLiteral("action_intent"));
    ASSERT_FALSE(intents.isEmpty());
    EXPECT_EQ(intents.last()[QStringLiteral("entry_point")].toPlainText(), QStringLiteral("menu_command"));
    // The agent still counts as running here, so the missing handler alone removes the action.
    inputs.onStop = nullptr;
    model.setInputs(inputs);
    EXPECT_FALSE(model.stopAction());
}

// Enabling the composer claims the launch at once, but its end is recorded only after further
// passes of the run loop. A disabled composer leaves the launch open.
TEST_F(MessageComposerModelTest, TheFirstEnabledComposerEndsTheLaunchAfterItIsDrawn)
{
    runner.journeys.beginLaunch();
    MessageComposerInputs inputs = composerInputs();
    inputs.isDisabled = true;
    MessageComposerModel &model = makeModel(inputs);
    model.shown();
    runLoopPasses(2);
    // Counts the recorded ends of "Launch", so ending it twice would show as well as not ending
    // it.
    const auto launchEnds = [this] {
        int ends = 0;
        for (const RecordingSignposter::Call &call : runner.signposter.calls())
            ends += call.kind == RecordingSignposter::Kind::end && call.name == QStringLiteral("Launch");
        return ends;
    };
    EXPECT_EQ(launchEnds(), 0);
    inputs.isDisabled = false;
    model.setInputs(inputs);
    // Checked before the run loop turns: the launch is already claimed and cannot be taken by
    // anyone else, though it has not ended yet.
    EXPECT_EQ(runner.journeys.takeLaunch(), std::nullopt) << "taken";
    runLoopPasses(2);
    EXPECT_EQ(launchEnds(), 1);
}

TEST_F(MessageComposerModelTest, TypingHoldsApprovalsAndASendReleasesThem)
{
    // The second argument drops the callbacks it is handed, so no delayed work runs and the
    // release below comes from the send.
    AlongsideApprovals approvals([this] { return clock.now(); }, [](double, std::function<void()>) {}, 3);
    MessageComposerModel &model = makeModel(composerInputs());
    model.setAlongsideApprovals(&approvals);
    // Focus and an edit together put the composer in the typing state that holds an approval back.
    model.editorFocusChanged(true);
    model.textEdited(QStringLiteral("hi"));
    EXPECT_EQ(text, QStringLiteral("hi")) << "the owner's text";
    approvals.update(
        {AlongsideApproval{.id = QStringLiteral("a"), .question = QStringLiteral("Run it?"), .canApprove = true}});
    EXPECT_FALSE(approvals.showing()) << "held while the person types";
    model.send();
    pumpEvents();
    answerSend(true);
    // An assertion, because the next line reads the approval through the pointer-like result.
    ASSERT_TRUE(approvals.showing());
    EXPECT_EQ(approvals.showing()->approval.id, QStringLiteral("a"));
}
