// Editing an entry in place: who may edit, the edit's rules against losing
// typed text, the plain save and the save of a document's section with its
// refusals, and what an answer may still change once the edit moved on.

#include "tests/viewmodels/memory/MemoryPagesFixture.h"

#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Drives one entry's edit through the view state, from beginEdit over setEditDraft to submitEdit
// or editEscape, and compares the screen state with what the fake backend received. A plain entry
// is saved with a PATCH, an entry of a saved document with a POST to its document-edit route,
// which can also answer that the section has changed. submitEdit returns before the answer is in,
// so results are read only after pumping events until isSaving turns false. Routes are scripted
// before the submit that uses them, and the held ones let a test act while a save is still
// running.
class MemoryEntryEditingTest : public MemoryPagesFixture
{
protected:
    MemoryEntryEditingTest()
        : MemoryPagesFixture(ServedPages::scripted)
    {
    }

    // A reply to a memory change: the entry with the text it was sent.
    static fake::Handler memoryEditStored(const QString &id)
    {
        // The id is captured by value because the handler runs long after this call has returned.
        return [id](const fake::Request &request) {
            // Time and page tag are those p1 is served with, so a stored p1 keeps its place;
            // another id would come back as an entry of that page.
            QJsonObject stored = entryJson(id, 1, {QStringLiteral("page:purpose")});
            // Echoing the sent content means that the text listed after a save is the text the
            // request carried, not the served "Text of p1".
            stored.insert(QStringLiteral("content"), request.json().object().value(QStringLiteral("content")));
            return fake::Reply::json(stored);
        };
    }

    // Text that doesn't parse gives an empty object here, not an error, so a typo in a literal
    // shows up only as a reply without "changed".
    static fake::Reply memoryEditSectionReply(const char *json)
    {
        return fake::Reply::json(QJsonDocument::fromJson(json).object());
    }

    // Needs an edit already open on id with its draft set. The entry is looked up anew at each
    // call, so a second save passes it as it is listed by then. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void submitAndWait(const QString &id, const std::optional<QString> &wyrleId)
    {
        state->submitEdit(entry(id), wyrleId);
        ASSERT_TRUE(pumpUntil([&] { return !state->isSaving(id); }));
    }
};

TEST_F(MemoryEntryEditingTest, WhoMayEditAndWhereTheirChangeIsWritten)
{
    // Permission and hint are separate answers: x1 can't be edited and still has a hint, which
    // says "the document" because no record names its provider. u1 belongs to no document, so it
    // has neither.
    const struct
    {
        const char *id;
        std::optional<QString> wyrleId;
        bool canEdit;
        const char *hint;
    } cases[] = {
        {"p1", wyrle(), true, ""},
        {"n1", wyrle(), true, "Your change is written to Notion too"},
        {"g1", wyrle(), true, "Your change is written to Google Drive too"},
        // Without the document's record its section can't be written back.
        {"x1", wyrle(), false, "Your change is written to the document too"},
        {"u1", wyrle(), false, ""},
        // "About me" looks its documents up under "about-me", where none are listed.
        {"a2", std::nullopt, false, "Your change is written to the document too"},
    };
    for (const auto &c : cases) {
        // The cases share the same two expectations, so the id in the trace tells which one
        // failed.
        SCOPED_TRACE(c.id);
        const Memory listed = entry(QString::fromLatin1(c.id));
        EXPECT_EQ(state->canEdit(listed, c.wyrleId), c.canEdit);
        EXPECT_EQ(state->writeBackHint(listed, c.wyrleId), QString::fromLatin1(c.hint));
    }
}

TEST_F(MemoryEntryEditingTest, APlainSaveSendsTheTrimmedTextAndGivesTheFocusBackToItsRow)
{
    backend.on("PATCH", "/api/v1/memory/{id}").always(memoryEditStored(QStringLiteral("p1")));
    state->beginEdit(entry(QStringLiteral("p1")));
    EXPECT_EQ(state->editingId(), QStringLiteral("p1"));
    EXPECT_EQ(state->editDraft(), QStringLiteral("Text of p1"));
    EXPECT_EQ(state->editBase(), std::nullopt) << "a plain entry has no base text";

    // Only the ends are trimmed: the two leading spaces and the line break go, the spaces between
    // the words stay.
    state->setEditDraft(QStringLiteral("  Ship on Fridays\n"));
    EXPECT_TRUE(state->hasUnsavedWork());
    state->submitEdit(entry(QStringLiteral("p1")), wyrle());
    // Read before any event is pumped, so the row has to be locked by the time submitEdit returns.
    EXPECT_TRUE(state->rowActionsDisabled(entry(QStringLiteral("p1"))));
    ASSERT_TRUE(pumpUntil([&] { return !state->isSaving(QStringLiteral("p1")); }));

    ASSERT_EQ(sentWith("PATCH").size(), 1);
    EXPECT_EQ(sentWith("PATCH").last().json().object().value(QStringLiteral("content")).toString(),
        QStringLiteral("Ship on Fridays"));
    EXPECT_EQ(state->editingId(), std::nullopt);
    // The editor that had the focus is gone, so its row takes it.
    EXPECT_EQ(state->focusedRow(), QStringLiteral("p1"));
    EXPECT_EQ(entry(QStringLiteral("p1")).content, QStringLiteral("Ship on Fridays"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Saved")});
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("success")});
}

TEST_F(MemoryEntryEditingTest, ADraftThatOnlyGainedWhiteSpaceClosesAndABlankOneIsNeverSent)
{
    // One edit serves both halves: the blank submit has to leave it open for the second draft to
    // be tried in it.
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("   \n\t"));
    state->submitEdit(entry(QStringLiteral("p1")), wyrle());
    EXPECT_EQ(state->editingId(), QStringLiteral("p1")) << "a blank draft keeps the editor open";

    // Trimmed, this is "Text of p1" again, the listed text, so there is nothing to save and
    // submitting just closes the editor.
    state->setEditDraft(QStringLiteral("\n Text of p1  \n"));
    EXPECT_FALSE(state->hasUnsavedWork());
    state->submitEdit(entry(QStringLiteral("p1")), wyrle());
    EXPECT_EQ(state->editingId(), std::nullopt);
    EXPECT_EQ(state->focusedRow(), QStringLiteral("p1"));
    // A request sent by mistake would need the event loop to reach the backend; without this the
    // next check would pass too early to prove anything.
    pumpEvents();
    EXPECT_TRUE(sentWith("PATCH").isEmpty());
    EXPECT_TRUE(analytics.client.named(QStringLiteral("action_result")).isEmpty()) << "and no attempt";
}

TEST_F(MemoryEntryEditingTest, AFailedSaveKeepsTheDraftAndShowsItsFailureUntilTheEditEnds)
{
    // The detail is a readable sentence on purpose: a section's save would show such words, so the
    // general text below proves that a plain save doesn't.
    backend.on("PATCH", "/api/v1/memory/{id}")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Locked by admin")}}, 500));
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("New words"));
    submitAndWait(QStringLiteral("p1"), wyrle());

    // A plain save never shows the server's words.
    EXPECT_EQ(state->failureText(QStringLiteral("p1")), QStringLiteral("Couldn't save that change. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't save that change. Try again.")});
    EXPECT_EQ(state->editingId(), QStringLiteral("p1"));
    EXPECT_EQ(state->editDraft(), QStringLiteral("New words"));
    // The list changes only with a stored answer, so the typed words live in the draft alone until
    // then.
    EXPECT_EQ(entry(QStringLiteral("p1")).content, QStringLiteral("Text of p1"));
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("failure")});
    EXPECT_EQ(analytics.client.last(QStringLiteral("action_result"))[QStringLiteral("failure_category")].toPlainText(),
        QStringLiteral("server_error"));

    // Escape ends the edit even though the draft differs from the entry, and takes the failure
    // with it.
    state->editEscape();
    EXPECT_FALSE(state->hasFailure(QStringLiteral("p1")));
    EXPECT_EQ(state->editingId(), std::nullopt);
}

TEST_F(MemoryEntryEditingTest, ARefusedSectionShowsTheDocumentsTextAndTheNextSaveIsJudgedAgainstIt)
{
    // The replies are used up in order: the first refuses the save, the second stores it. A
    // refusal is an ordinary reply with "changed" set, not an HTTP error.
    backend.on("POST", "/api/v1/memory/{id}/document-edit")
        .once(memoryEditSectionReply(R"({"changed":true,"current":"Their words"})"))
        .once([](const fake::Request &) {
            QJsonObject stored = entryJson(QStringLiteral("n1"), 4, {}, QStringLiteral("doc-n"));
            stored.insert(QStringLiteral("content"), QStringLiteral("My words"));
            return fake::Reply::json(
                QJsonObject{{QStringLiteral("changed"), false}, {QStringLiteral("memory"), stored}});
        });
    state->beginEdit(entry(QStringLiteral("n1")));
    // For a document's entry the edit keeps the text it started from, which the save sends along
    // as base_content.
    EXPECT_EQ(state->editBase(), QStringLiteral("Text of n1"));
    state->setEditDraft(QStringLiteral("My words"));
    submitAndWait(QStringLiteral("n1"), wyrle());

    // Whole objects are compared, so an extra or a missing field fails as well as a wrong text.
    EXPECT_EQ(sentWith("POST").last().json().object(),
        QJsonDocument::fromJson(R"({"content":"My words","base_content":"Text of n1"})").object());
    EXPECT_EQ(state->editingId(), QStringLiteral("n1"));
    EXPECT_EQ(state->editDraft(), QStringLiteral("My words"));
    EXPECT_EQ(state->documentNow(), QStringLiteral("Their words"));
    // The refusal moves the base to the document's present text and leaves the draft alone. Base
    // "Text of n1" becomes "Their words", while the draft stays "My words".
    EXPECT_EQ(state->editBase(), QStringLiteral("Their words"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("This section changed in Notion. Nothing was saved.")});
    // Nothing was stored, so the attempt counts as a failure although the server answered
    // normally.
    EXPECT_EQ(analytics.client.last(QStringLiteral("action_result"))[QStringLiteral("failure_category")].toPlainText(),
        QStringLiteral("not_ready"));

    // The edit is still open, so the same draft goes out again without a new beginEdit, this time
    // against the text the user has been shown.
    submitAndWait(QStringLiteral("n1"), wyrle());
    EXPECT_EQ(sentWith("POST").last().json().object(),
        QJsonDocument::fromJson(R"({"content":"My words","base_content":"Their words"})").object());
    EXPECT_EQ(state->editingId(), std::nullopt);
    EXPECT_EQ(state->documentNow(), std::nullopt);
    EXPECT_EQ(entry(QStringLiteral("n1")).content, QStringLiteral("My words"));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Saved to Notion"));
    EXPECT_EQ(analytics.outcomes(), (QStringList{QStringLiteral("failure"), QStringLiteral("success")}));
}

TEST_F(MemoryEntryEditingTest, ASectionGoneFromItsDocumentEmptiesTheNoticeAndKeepsTheBase)
{
    // "changed" without "current" is how the server says that the section no longer exists.
    backend.on("POST", "/api/v1/memory/{id}/document-edit").always(memoryEditSectionReply(R"({"changed":true})"));
    state->beginEdit(entry(QStringLiteral("g1")));
    state->setEditDraft(QStringLiteral("My words"));
    submitAndWait(QStringLiteral("g1"), wyrle());

    // Comparing with an empty string fails for an optional without a value, so this tells "gone"
    // from "no refusal".
    EXPECT_EQ(state->documentNow(), QString()) << "empty, not none: the notice shows";
    // The reply brought no text that could replace the base, so the one from beginEdit stays.
    EXPECT_EQ(state->editBase(), QStringLiteral("Text of g1"));
    EXPECT_EQ(state->editDraft(), QStringLiteral("My words"));
    EXPECT_EQ(announcer.texts(),
        QStringList{QStringLiteral("This section is no longer in Google Drive. Nothing was saved.")});
}

TEST_F(MemoryEntryEditingTest, ASectionSaveThatFailsShowsTheServersWordsWhenTheyRead)
{
    // A sentence in "detail" is shown as it is; a detail that is itself JSON, or none at all,
    // gives way to the general text.
    const struct
    {
        int status;
        QJsonObject body;
        QString shown;
    } cases[] = {
        {409, {{QStringLiteral("detail"), QStringLiteral("The page is locked in Notion")}},
            QStringLiteral("The page is locked in Notion")},
        {500, {{QStringLiteral("detail"), QStringLiteral("{\"trace\":\"x\"}")}},
            QStringLiteral("Couldn't save that change. Try again.")},
        {503, {}, QStringLiteral("Couldn't save that change. Try again.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Scripted for one request in each round, so the round's own save uses it up.
        backend.on("POST", "/api/v1/memory/{id}/document-edit").once(fake::Reply::json(c.body, c.status));
        state->beginEdit(entry(QStringLiteral("n1")));
        state->setEditDraft(QStringLiteral("My words"));
        submitAndWait(QStringLiteral("n1"), wyrle());
        EXPECT_EQ(state->failureText(QStringLiteral("n1")), c.shown);
        EXPECT_EQ(state->editingId(), QStringLiteral("n1"));
        // An HTTP error says nothing about the section's text, so the notice of a changed document
        // must not appear.
        EXPECT_EQ(state->documentNow(), std::nullopt);
        // Drops the changed draft, which would otherwise still hold the editor when the next round
        // begins.
        state->editEscape();
    }
}

TEST_F(MemoryEntryEditingTest, AnEditOpensOnlyWhereNoTypedTextWouldBeLost)
{
    // A running forget's confirmation stays; an idle one closes.
    const std::shared_ptr<fake::Gate> deletion = backend.on("DELETE", "/api/v1/memory/{id}").hold();
    // The held DELETE keeps p3's forget running through the checks below, while p2's question is
    // asked but never confirmed. That gives one running and one idle confirmation to tell apart.
    state->requestForget(entry(QStringLiteral("p3")), wyrle());
    state->confirmForget(entry(QStringLiteral("p3")), wyrle());
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    state->adding().openAddEditor(factsSection());
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p3")})) << "the add editor closed p2's";
    // Asked again, so that beginEdit too has an idle question to close.
    state->requestForget(entry(QStringLiteral("p2")), wyrle());

    state->beginEdit(entry(QStringLiteral("p1")));
    EXPECT_EQ(state->editingId(), QStringLiteral("p1"));
    // Nothing was typed in the add editor, so it gives way to the edit.
    EXPECT_EQ(state->adding().addingTo(), std::nullopt);
    EXPECT_EQ(state->confirmingIds(), (QSet<QString>{QStringLiteral("p3")}));
    state->beginEdit(entry(QStringLiteral("p3")));
    EXPECT_EQ(state->editingId(), QStringLiteral("p1")) << "p3 is being forgotten";

    // An unchanged draft moves with the next Edit, and the focus stays put.
    state->beginEdit(entry(QStringLiteral("p2")));
    EXPECT_EQ(state->editingId(), QStringLiteral("p2"));
    // Moving on to another entry is no return to the row: the focus belongs to the new editor, and
    // sending it to p1 would pull it away.
    EXPECT_EQ(state->focusedRow(), std::nullopt);

    // A changed one holds the editor where it is.
    state->setEditDraft(QStringLiteral("Changed"));
    // A plain entry and a document's entry are both tried, as neither may take the editor from a
    // changed draft.
    for (const QString &id : {QStringLiteral("p1"), QStringLiteral("n1")})
        state->beginEdit(entry(id));
    state->adding().openAddEditor(purposeSection());
    EXPECT_EQ(state->editingId(), QStringLiteral("p2"));
    EXPECT_EQ(state->editDraft(), QStringLiteral("Changed"));
    EXPECT_EQ(state->adding().addingTo(), std::nullopt);
    // The changed draft on p2 also locks the actions of other rows.
    EXPECT_TRUE(state->rowActionsDisabled(entry(QStringLiteral("p1"))));

    // The running forget has to end within the test, so its request is awaited and then answered.
    ASSERT_TRUE(pumpUntil([&] { return deletion->hasArrived(); }));
    deletion->release(fake::Reply::empty(204));
}

TEST_F(MemoryEntryEditingTest, AnAnswerAfterTheEditMovedOnLeavesTheNewEditAlone)
{
    // Holding the answer leaves time to end p1's edit and open p2's while p1's save is under way.
    const std::shared_ptr<fake::Gate> patch = backend.on("PATCH", "/api/v1/memory/{id}").hold();
    backend.on("POST", "/api/v1/memory/{id}/document-edit")
        .always(memoryEditSectionReply(R"({"changed":true,"current":"Theirs"})"));
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("New words"));
    state->submitEdit(entry(QStringLiteral("p1")), wyrle());
    // The request must have arrived before patch->request() can be used to build the reply.
    ASSERT_TRUE(pumpUntil([&] { return patch->hasArrived(); }));
    EXPECT_TRUE(state->rowActionsDisabled(entry(QStringLiteral("p1"))));
    state->editEscape();
    EXPECT_EQ(state->editingId(), QStringLiteral("p1")) << "Escape waits for the save";

    // The edit ends (the entry left its pages elsewhere) and another begins.
    state->endEditing(false);
    state->beginEdit(entry(QStringLiteral("p2")));
    // The held request goes through the usual handler, so the late reply carries the text p1
    // really sent.
    patch->release(memoryEditStored(QStringLiteral("p1"))(patch->request()));
    ASSERT_TRUE(pumpUntil([&] { return !state->isSaving(QStringLiteral("p1")); }));
    // A late success that acted on whatever edit is open would close p2's editor and move the
    // focus to p1's row.
    EXPECT_EQ(state->editingId(), QStringLiteral("p2"));
    EXPECT_EQ(state->focusedRow(), std::nullopt);
    // A success is still spoken after its edit has ended, because the entry was in fact stored.
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Saved")});

    // A refusal for an entry no longer edited changes nothing either.
    state->endEditing(false);
    state->beginEdit(entry(QStringLiteral("n1")));
    state->setEditDraft(QStringLiteral("Mine"));
    state->submitEdit(entry(QStringLiteral("n1")), wyrle());
    state->endEditing(false);
    state->beginEdit(entry(QStringLiteral("p2")));
    // The refusal for n1 arrives here, while p2 is the entry being edited.
    ASSERT_TRUE(pumpUntil([&] { return !state->isSaving(QStringLiteral("n1")); }));
    // p2 is a plain entry with neither notice nor base, so "Theirs" in either would come from n1's
    // refusal.
    EXPECT_EQ(state->documentNow(), std::nullopt);
    EXPECT_EQ(state->editBase(), std::nullopt);
    EXPECT_EQ(announcer.texts().size(), 1) << "the refusal is spoken only while its edit is open";
}

TEST_F(MemoryEntryEditingTest, LeavingARowClearsOnlyItsOwnHover)
{
    // The pointer enters p2 before p1 reports that it was left. Clearing the hover on every leave
    // would lose p2's, so a leave counts only for the row that is hovered now.
    state->setHovered(QStringLiteral("p1"), true);
    state->setHovered(QStringLiteral("p2"), true);
    state->setHovered(QStringLiteral("p1"), false);
    EXPECT_EQ(state->hoveredId(), QStringLiteral("p2"));
    state->setHovered(QStringLiteral("p2"), false);
    EXPECT_EQ(state->hoveredId(), std::nullopt);
}

} // namespace
} // namespace quorell::test
