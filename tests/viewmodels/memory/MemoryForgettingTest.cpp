// Forgetting an entry: the confirmation with its focus, question and
// attempt, the document removal asked in its place, the guards, the running
// forget, and where the focus goes once it is done.

#include "tests/viewmodels/memory/MemoryPagesFixture.h"

#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Follows a forget from requestForget, which opens the question and starts an attempt, to
// cancelForget or to confirmForget, which sends the DELETE. On a wyrle's page an entry of a saved
// document opens the removal of the whole document instead. confirmForget returns while the
// request is still under way, so tests wait until isForgetting turns false, or hold the answer to
// see what is refused meanwhile. The attempt's outcome is checked along with the confirmations,
// the focus and the spoken texts.
class MemoryForgettingTest : public MemoryPagesFixture
{
protected:
    MemoryForgettingTest()
        : MemoryPagesFixture(ServedPages::scripted)
    {
    }

    const QString question = QStringLiteral("Forget this? It comes off this page, and this can't be undone.");

    // The DELETE has to be scripted first. Both calls look the entry up while it is still listed;
    // after a successful forget, entry(id) would no longer find it.
    void forgetAndWait(const QString &id, const std::optional<QString> &wyrleId)
    {
        state->requestForget(entry(id), wyrleId);
        state->confirmForget(entry(id), wyrleId);
        ASSERT_TRUE(pumpUntil([&] { return !state->isForgetting(id); }));
    }
};

TEST_F(MemoryForgettingTest, TheQuestionOpensOnCancelAndCancelGivesTheFocusBack)
{
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p2")}));
    EXPECT_TRUE(state->isConfirming(QStringLiteral("p2")));
    EXPECT_EQ(state->forgetFocus(), QStringLiteral("p2"));
    // The attempt begins with the question, not with its confirmation, which is why a cancel has
    // an outcome to record.
    EXPECT_TRUE(state->forgetAttempts().contains(QStringLiteral("p2")));
    EXPECT_EQ(announcer.texts(), QStringList{question});

    state->cancelForget(entry(QStringLiteral("p2")));
    EXPECT_TRUE(state->confirmingIds().isEmpty());
    EXPECT_TRUE(state->forgetAttempts().isEmpty());
    EXPECT_EQ(state->focusedRow(), QStringLiteral("p2"));
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("cancelled")});
    // Gives a wrongly sent DELETE the chance to arrive before the check.
    pumpEvents();
    EXPECT_TRUE(sentWith("DELETE").isEmpty());
}

TEST_F(MemoryForgettingTest, ASecondQuestionClosesTheFirstUnlessItsForgetRuns)
{
    // p1's question is closed by p2's without any cancelForget, and its attempt still ends as
    // cancelled.
    state->requestForget(entry(QStringLiteral("p1")), wyrle());
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p2")}));
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("cancelled")});

    const std::shared_ptr<fake::Gate> deletion = backend.on("DELETE", "/api/v1/memory/{id}").hold();
    state->confirmForget(entry(QStringLiteral("p2")), wyrle());
    // p2's forget is running by now, so its question stays open beside the new one instead of
    // being replaced.
    state->requestForget(entry(QStringLiteral("p3")), wyrle());
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p2"), QStringLiteral("p3")}));

    // While it runs nothing else can touch it, and a second Forget sends nothing.
    state->cancelForget(entry(QStringLiteral("p2")));
    // Cancel, a second confirm, a new question and an edit are all tried on p2 while its DELETE is
    // held; each has to leave it as it is.
    state->confirmForget(entry(QStringLiteral("p2")), wyrle());
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    state->beginEdit(entry(QStringLiteral("p2")));
    EXPECT_TRUE(state->isConfirming(QStringLiteral("p2")));
    EXPECT_TRUE(state->rowActionsDisabled(entry(QStringLiteral("p2"))));
    EXPECT_EQ(state->editingId(), std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return deletion->hasArrived(); }));
    // One request for two calls of confirmForget.
    EXPECT_EQ(sentWith("DELETE").size(), 1);
    EXPECT_EQ(announcer.texts().count(QStringLiteral("Forgot it")), 0) << "nothing is told before the answer";

    deletion->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return !state->isForgetting(QStringLiteral("p2")); }));
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p3")}));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Forgot it"));
    // "cancelled" is p1's and "success" p2's. The cancel tried during p2's forget left no outcome,
    // and p3's question is still open.
    EXPECT_EQ(analytics.outcomes(), (QStringList{QStringLiteral("cancelled"), QStringLiteral("success")}));
}

TEST_F(MemoryForgettingTest, TheFocusMovesToTheNextRowOrTheHeadingOnlyWhileNoEditorIsOpen)
{
    backend.on("DELETE", "/api/v1/memory/{id}").always(fake::Reply::empty(204));
    forgetAndWait(QStringLiteral("p1"), wyrle());
    EXPECT_EQ(state->focusedRow(), QStringLiteral("p2"));
    EXPECT_EQ(state->headingFocus(), std::nullopt);
    EXPECT_EQ(state->forgetFocus(), std::nullopt);
    EXPECT_EQ(state->entries(purposeSection()).size(), 2);

    // p2 is still listed above p3, but the focus only moves downwards: with no row after p3 it
    // goes to the heading, not back to p2.
    forgetAndWait(QStringLiteral("p3"), wyrle());
    EXPECT_EQ(state->headingFocus(), purposeSection()) << "p3 was the section's last";

    // A question opened, then the add editor: the forget still runs, the focus stays.
    state->setHeadingFocus(std::nullopt);
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    state->confirmForget(entry(QStringLiteral("p2")), wyrle());
    // Opened after the confirm, so an editor is in use when the answer arrives.
    state->adding().openAddEditor(factsSection());
    ASSERT_TRUE(pumpUntil([&] { return !state->isForgetting(QStringLiteral("p2")); }));
    EXPECT_TRUE(state->entries(purposeSection()).isEmpty());
    EXPECT_EQ(state->adding().addingTo(), factsSection());
    // The value left by p3 was cleared beforehand, so none here means that p2's forget left the
    // focus alone, although it emptied the section.
    EXPECT_EQ(state->headingFocus(), std::nullopt);
    EXPECT_EQ(announcer.texts().count(QStringLiteral("Forgot it")), 3);
}

TEST_F(MemoryForgettingTest, AFailedForgetKeepsTheQuestionAndTheNextTryIsANewAttempt)
{
    // The first try is answered with 503, later ones with success. The server's "busy" must not
    // show up in the failure text.
    backend.on("DELETE", "/api/v1/memory/{id}")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("busy")}}, 503))
        .always(fake::Reply::empty(204));
    forgetAndWait(QStringLiteral("p2"), wyrle());
    EXPECT_EQ(state->failureText(QStringLiteral("p2")), QStringLiteral("Couldn't forget that. Try again."));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Couldn't forget that. Try again."));
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p2")}));
    // The forget has ended, so the row can be used again even with its question open.
    EXPECT_FALSE(state->rowActionsDisabled(entry(QStringLiteral("p2"))));
    EXPECT_EQ(state->entries(purposeSection()).size(), 3);

    // The question stayed open, so the second try is confirmed directly, without another
    // requestForget.
    state->confirmForget(entry(QStringLiteral("p2")), wyrle());
    // Read before any event is pumped: the old failure goes when the new try starts, not when it
    // is answered.
    EXPECT_FALSE(state->hasFailure(QStringLiteral("p2")));
    ASSERT_TRUE(pumpUntil([&] { return !state->isForgetting(QStringLiteral("p2")); }));
    EXPECT_EQ(analytics.outcomes(), (QStringList{QStringLiteral("failure"), QStringLiteral("success")}));
    const QList<RecordingAnalyticsClient::Event> results = analytics.client.named(QStringLiteral("action_result"));
    // Both tries came from one question, yet each has its own id, so the failure and the success
    // aren't counted as one attempt.
    EXPECT_NE(results[0][QStringLiteral("attempt_id")], results[1][QStringLiteral("attempt_id")]);
}

TEST_F(MemoryForgettingTest, AnEntryOfASavedDocumentAsksToRemoveTheWholeDocumentOnAWyrlePage)
{
    state->requestForget(entry(QStringLiteral("n1")), wyrle());
    // An ASSERT, because the lines below dereference the value.
    ASSERT_TRUE(state->removal().removingDocument());
    EXPECT_EQ(state->removal().removingDocument()->id, QStringLiteral("doc-n"));
    EXPECT_EQ(state->removal().removingDocument()->title, QStringLiteral("Launch plan"));
    EXPECT_EQ(state->removal().removingDocument()->entryId, QStringLiteral("n1"));
    EXPECT_EQ(state->removal().removingDocument()->wyrleId, QStringLiteral("w1"));
    // The removal takes the place of the entry's own question, so the two are not open together.
    EXPECT_TRUE(state->confirmingIds().isEmpty());

    // A document whose record is unknown has no title to show.
    state->requestForget(entry(QStringLiteral("x1")), wyrle());
    // The entry's document id is enough to ask for the removal, whereas editing x1 would need the
    // record. Its request also replaces n1's without a dismissal.
    ASSERT_TRUE(state->removal().removingDocument());
    EXPECT_EQ(state->removal().removingDocument()->title, std::nullopt);

    // In "About me" it is an entry like any other.
    state->removal().dismissRemoval();
    // a2 comes from "doc-n" just as n1 does; passing no wyrle is what makes it an ordinary
    // question.
    state->requestForget(entry(QStringLiteral("a2")), std::nullopt);
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("a2")}));
}

TEST_F(MemoryForgettingTest, NothingIsAskedWhileTypedTextWouldBeLost)
{
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("Changed"));
    // Refused without a word: no question opens and the changed draft stays in its editor.
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    EXPECT_TRUE(state->confirmingIds().isEmpty());
    EXPECT_EQ(state->editingId(), QStringLiteral("p1"));

    // An unchanged edit gives way to the question.
    state->setEditDraft(QStringLiteral("Text of p1"));
    // The draft was typed back to the listed text. Being unchanged is judged by comparing texts,
    // not by whether the user typed, so the edit may close.
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p2")}));
    EXPECT_EQ(state->editingId(), std::nullopt);
    // The edit closes without handing the focus to p1, since the question for p2 takes it.
    EXPECT_EQ(state->focusedRow(), std::nullopt);
}

} // namespace
} // namespace quorell::test
