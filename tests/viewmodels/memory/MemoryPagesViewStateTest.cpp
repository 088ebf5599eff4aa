/*
 * Drives the memory screen's state through whole scenarios against the demo backend and checks
 * what the screen would show, which requests went out and what the rest of the app was told. A
 * test gets its state from shownState, which returns while the loads still run, or from
 * loadedState, which pumps the event loop until pages and instruction text are in. Replies
 * scripted with once or hold have to be in place before the call that sends the request. The
 * fixture's counters and the recorded analytics add up over all states a test creates, so expected
 * numbers count from the start of the test.
 */
#include "viewmodels/memory/MemoryPagesViewState.h"

#include "models/memory/SavedDocument.h"
#include "tests/viewmodels/memory/MemoryPagesFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::object;
using test::u8;

// Keeps the order of the entries, so one comparison checks both the texts and their sorting.
QStringList memoryStateContents(const QList<Memory> &entries)
{
    QStringList contents;
    for (const Memory &entry : entries)
        contents.append(entry.content);
    return contents;
}

// Default construction picks the demo pages, which leaves the fixture's own state member null; the
// local state in each test hides it. TearDown therefore skips its wait for running writes, and the
// locals, which refer to the fixture's pages model, are gone before that model is reset.
class MemoryPagesViewStateTest : public test::MemoryPagesFixture
{};

TEST_F(MemoryPagesViewStateTest, TheDefaultWyrleShowsAboutMeAboveItsFourPagesAndLoadsBoth)
{
    auto state = shownState(0);
    // These loading checks belong before the first pumpUntil: once the event loop runs, replies
    // can arrive and the phase may move on.
    EXPECT_EQ(state->listPhase(), MemoryPagesViewState::ListPhase::loading);
    EXPECT_TRUE(state->heads().aboutMeLoading(MemorySection::aboutMe()));
    EXPECT_EQ(state->instructions().knowsSubtitle(), u8("Loading…"));
    EXPECT_FALSE(state->instructions().knowsRowEnabled()) << "nothing to edit before the text is read";
    // The wyrle's pages and the personal entries come from two separate requests, so either may
    // end first and both are waited for.
    ASSERT_TRUE(test::pumpUntil([&] {
        return state->listPhase() == MemoryPagesViewState::ListPhase::loaded
            && !state->heads().aboutMeLoading(MemorySection::aboutMe());
    }));

    const QList<MemorySection> sections = state->sections();
    // About me plus the four pages. The assertion stops the test before the fixed indexes below
    // could run past the end.
    ASSERT_EQ(sections.size(), 5);
    EXPECT_TRUE(sections[0].isAboutMe());
    QStringList titles;
    for (const MemorySection &section : sections)
        titles.append(section.title());
    EXPECT_EQ(titles,
        (QStringList{u8("About me"), u8("What this wyrle is for"), u8("Who's who"), u8("How we work here"),
            u8("Facts and figures")}));
    EXPECT_EQ(memoryStateContents(state->entries(sections[0])),
        QStringList{u8("Prefers short answers with the decision first.")});
    // About me belongs to the person and not to a wyrle. The empty id is also what retryLoad takes
    // to load the personal entries again.
    EXPECT_EQ(state->sectionWyrleId(sections[0]), std::nullopt);
    EXPECT_EQ(memoryStateContents(state->entries(sections[2])),
        QStringList{u8("Sam Rivera is my manager; a short written update every Friday suits her best.")});
    // Facts, oldest first: a tag of no page and the saved document's entry.
    const QList<Memory> facts = state->entries(sections[4]);
    // The two entries show both cases of the label: facts[1] carries a document id, so its action
    // removes the whole document, while facts[0] can be forgotten alone and gets the general
    // wording for an app name.
    ASSERT_EQ(facts.size(), 2);
    EXPECT_EQ(facts[1].savedDocumentId, u8("8a4c2e60-7b1d-4f3a-9c5e-000000000001"));
    EXPECT_EQ(state->documentAppName(facts[1], state->wyrleId()), u8("Notion"));
    EXPECT_EQ(state->documentAppName(facts[0], state->wyrleId()), u8("the document"));
    EXPECT_EQ(MemorySectionHeads::forgetActionLabel(facts[1]), u8("Remove Document from Memory…"));
    EXPECT_EQ(MemorySectionHeads::forgetActionLabel(facts[0]), u8("Forget"));

    EXPECT_EQ(state->heads().introLine(),
        u8("Every agent in Personal reads the sections below, whichever model it runs on. "
           "Nothing in them leaves the wyrle."));
    EXPECT_EQ(state->heads().sectionNote(sections[0]),
        u8("This is about you. Every agent in Personal reads it, whichever "
           "model it runs on; your other wyrles don't."));
    EXPECT_EQ(state->heads().sectionNote(sections[1]), QString()) << "a page with entries shows no description";
    EXPECT_EQ(requestsTo("GET", "/api/v1/memory/search"), 1);
}

TEST_F(MemoryPagesViewStateTest, ASharedWyrleShowsItsFourPagesAndNeverAsksForThePersonalOnes)
{
    auto state = loadedState(1);
    const QList<MemorySection> sections = state->sections();
    ASSERT_EQ(sections.size(), 4);
    EXPECT_EQ(sections[0].page, MemoryPage::purpose);
    for (const MemorySection &section : sections)
        EXPECT_EQ(state->entries(section).size(), 1) << section.title().toStdString();
    EXPECT_EQ(state->heads().introLine(),
        u8("Every agent in Studio reads this page, whichever model it runs on. Nothing on it leaves the wyrle."));
    // Counted after loading has ended, so zero means the personal entries were not asked for,
    // rather than not asked for yet.
    EXPECT_EQ(requestsTo("GET", "/api/v1/memory/search"), 0);
    EXPECT_EQ(state->instructions().knowsSubtitle(),
        u8("We write in British English and keep client names out of public drafts."));
}

TEST_F(MemoryPagesViewStateTest, AnEmptyPageShowsItsDescription)
{
    const QString studio = test::memoryStateDemoWyrle(1)[u8("id")].toString();
    // Overrides the demo's answer for a single request. It is scripted before loadedState because
    // showing the screen sends that request.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search")
        .once(fake::Reply::json(object(R"({"chunks":[],"total_count":0})")));
    auto state = loadedState(1);
    const QStringList descriptions{u8("The work this wyrle exists to do, and for whom."),
        u8("People this wyrle works with, and how to reach them."),
        u8("Rules and habits every agent here should follow."), u8("Names, numbers and details worth getting right.")};
    QStringList notes;
    for (const MemorySection &section : state->sections())
        notes.append(state->heads().sectionNote(section));
    EXPECT_EQ(notes, descriptions);
    // An empty answer still leaves a key in the map, so a wyrle loaded without entries differs
    // from one with nothing stored.
    EXPECT_TRUE(pages->chunksByWyrle().contains(studio));
}

TEST_F(MemoryPagesViewStateTest, TheInstructionTextIsSavedTrimmedAndReadBackOnTheNextShowing)
{
    auto state = loadedState(0);
    const QString wyrleId = state->wyrleId();
    EXPECT_EQ(state->instructions().knowsSubtitle(),
        u8("Answer briefly and put the decision first. I work in Berlin (CET)."));

    // The spaces in front and the newline at the end are there to be trimmed: the body below holds
    // just "Plan on Tuesdays."
    saveInstructions(*state, u8("  Plan on Tuesdays.\n"));
    const QList<fake::Request> puts = backend.requests("PUT", "/api/v1/wyrles/" + wyrleId.toUtf8());
    ASSERT_EQ(puts.size(), 1);
    // Compared as parsed objects, so the order of keys and spacing don't matter, but an additional
    // field would fail. A save must send the instruction text alone and leave the wyrle's other
    // settings out.
    EXPECT_EQ(object(puts.last().body), object(R"({"model_context":"Plan on Tuesdays."})"));
    EXPECT_FALSE(state->instructions().knowsOriginal()) << "the editor closes";
    EXPECT_EQ(state->instructions().knows(), (KnownInstructions{.wyrleId = wyrleId, .text = u8("Plan on Tuesdays.")}));
    EXPECT_EQ(state->instructions().knowsSaves(), 1);
    // fenceMoves counts calls of noteWyrleSaved and wyrleUpdates counts DidUpdateWyrle posts on
    // the bus. One committed save has to cause exactly one of each.
    EXPECT_EQ(fenceMoves, 1);
    EXPECT_EQ(wyrleUpdates, 1);
    EXPECT_EQ(announcer.texts(), QStringList{u8("Saved")});
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")});

    state->hidden();
    // A second state has no text of its own and must read the wyrle again, so this shows that the
    // backend kept the saved words.
    auto reopened = loadedState(0);
    EXPECT_EQ(reopened->instructions().knowsSubtitle(), u8("Plan on Tuesdays."));

    // Spaces alone trim to an empty text. That differs from the stored "Plan on Tuesdays.", so it
    // is sent, as an empty string that clears the instructions.
    saveInstructions(*reopened, u8("   "));
    EXPECT_EQ(object(backend.requests("PUT", "/api/v1/wyrles/" + wyrleId.toUtf8()).last().body),
        object(R"({"model_context":""})"));
    EXPECT_EQ(reopened->instructions().knowsSubtitle(), u8("Nothing yet."));
}

TEST_F(MemoryPagesViewStateTest, ADraftChangedOnlyAtItsEndsClosesWithoutARequest)
{
    auto state = loadedState(1);
    // The dereference relies on loadedState, which waits until the instruction text is known.
    const QString text = state->instructions().knows()->text;
    // Trimmed, this draft equals the stored text, so saving has nothing to send. The editor still
    // closes, but no request, analytics result or save count may follow.
    saveInstructions(*state, u8("\n ") + text + u8("  \n"));
    EXPECT_FALSE(state->instructions().knowsOriginal());
    EXPECT_EQ(requestsTo("PUT", "/api/v1/wyrles/" + state->wyrleId().toUtf8()), 0);
    EXPECT_TRUE(analytics.client.named(u8("action_result")).isEmpty());
    EXPECT_EQ(state->instructions().knowsSaves(), 0);
}

TEST_F(MemoryPagesViewStateTest, AFailedSaveKeepsTheEditorAndItsDraft)
{
    auto state = loadedState(1);
    const KnownInstructions before = *state->instructions().knows();
    // The reply is used up by one save, and the 503 makes that save fail after the request was
    // sent.
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}").once(fake::Reply::json(object(R"({"detail":"busy"})"), 503));
    saveInstructions(*state, u8("New words"));
    // A value here means the editor is still open. It holds the text from before the edit, while
    // knowsDraft holds what was typed, so the person can try again without losing words.
    EXPECT_EQ(state->instructions().knowsOriginal(), before.text);
    EXPECT_EQ(state->instructions().knowsDraft(), u8("New words"));
    EXPECT_EQ(state->instructions().knows(), before);
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("failure")});
    EXPECT_EQ(fenceMoves, 0);
    EXPECT_EQ(wyrleUpdates, 0);
    // Rules out the success text alone, so an announcement about the failure would be allowed.
    EXPECT_FALSE(announcer.texts().contains(u8("Saved")));
}

TEST_F(MemoryPagesViewStateTest, ASaveAnsweredAfterTheScreenWentTellsTheAppOnlyWhileItsAccountLasts)
{
    // Takes the state by value, so the screen is destroyed when the call is over while its PUT is
    // still held at the backend. The returned gate lets the test answer that request later.
    const auto startSave = [&](std::unique_ptr<MemoryPagesViewState> state, const QString &draft) {
        const auto heldSave = backend.on("PUT", "/api/v1/wyrles/{wyrle_id}").hold();
        state->instructions().knowsRowTapped();
        state->instructions().setKnowsDraft(draft);
        state->instructions().saveKnows();
        // Waiting for arrival matters: the state may go away only after its save has really left,
        // otherwise the test would cover a save that was not sent.
        EXPECT_TRUE(test::pumpUntil([&] { return heldSave->hasArrived(); }));
        return heldSave;
    };
    // Later waits compare against this number, so each one ends when exactly one further save has
    // reported its outcome.
    const qsizetype answered = analytics.outcomes().size();

    // The person left the screen; the account is still signed in.
    auto left = startSave(loadedState(1), u8("Left the screen"));
    // No screen is left to show the result, yet the save's remaining work runs on: it records the
    // outcome, moves the fence and posts the update.
    left->release(fake::Reply::json(test::memoryStateDemoWyrle(1)));
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.outcomes().size() == answered + 1; }));
    EXPECT_EQ(fenceMoves, 1);
    EXPECT_EQ(wyrleUpdates, 1);

    // Signed out or switched: the screen and the account went together.
    auto ended = startSave(loadedState(1), u8("Signed out"));
    // Cancels the token that dependencies() put into the account handle. It has to come before the
    // release, so that the answer finds the account already ended.
    accountLife.cancel();
    ended->release(fake::Reply::json(test::memoryStateDemoWyrle(1)));
    // The outcome is recorded even now, which gives the test something to wait for; the two
    // counters below must stay where the first save left them.
    ASSERT_TRUE(test::pumpUntil([&] { return analytics.outcomes().size() == answered + 2; }));
    EXPECT_EQ(fenceMoves, 1) << "the next account's wyrle lists are not fenced";
    EXPECT_EQ(wyrleUpdates, 1) << "nor told of another account's wyrle";
}

TEST_F(MemoryPagesViewStateTest, AReadThatStartedBeforeASaveCannotBringTheOldTextBack)
{
    auto state = loadedState(1);
    QJsonObject old = test::memoryStateDemoWyrle(1);
    old[u8("model_context")] = u8("Old words");
    const auto heldRead = backend.on("GET", "/api/v1/wyrles/{wyrle_id}").hold();
    // Hiding and showing again starts a second read of the instruction text, which the gate above
    // catches.
    state->hidden();
    state->shown();
    // The read has to be under way before the save begins; this order is the case under test.
    ASSERT_TRUE(test::pumpUntil([&] { return heldRead->hasArrived(); }));

    saveInstructions(*state, u8("Saved words"));
    heldRead->release(fake::Reply::json(old));
    // Nothing visible should change, so the test waits on the count of ended reads: one from
    // loadedState and one for the held read.
    ASSERT_TRUE(test::pumpUntil([&] { return readsEnded == 2; }));
    EXPECT_EQ(state->instructions().knows()->text, u8("Saved words"));
}

TEST_F(MemoryPagesViewStateTest, AnotherWyrleDropsTheDraftAndTheOldReadChangesNothing)
{
    auto state = loadedState(1);
    state->instructions().knowsRowTapped();
    state->instructions().setKnowsDraft(u8("Unsaved"));
    // An open draft counts as unsaved work and locks the other ways to start editing: the add
    // heading and the instruction row.
    EXPECT_TRUE(state->hasUnsavedWork());
    EXPECT_FALSE(state->heads().addHeadingEnabled(MemorySection{.page = MemoryPage::facts}));
    EXPECT_FALSE(state->instructions().knowsRowEnabled());

    // A read of the shared wyrle is held, then the screen moves to the default one.
    const auto heldRead = backend.on("GET", "/api/v1/wyrles/{wyrle_id}").hold();
    state->hidden();
    state->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return heldRead->hasArrived(); }));
    const QJsonObject personal = test::memoryStateDemoWyrle(0);
    // Moving to another wyrle discards the open draft at once and starts a read for the new one,
    // so the subtitle goes back to loading.
    state->setWyrle(personal[u8("id")].toString(), personal[u8("name")].toString(), true);
    EXPECT_FALSE(state->instructions().knowsOriginal());
    EXPECT_EQ(state->instructions().knowsDraft(), QString());
    EXPECT_FALSE(state->hasUnsavedWork());
    EXPECT_EQ(state->instructions().knowsSubtitle(), u8("Loading…"));

    QJsonObject stale = test::memoryStateDemoWyrle(1);
    stale[u8("model_context")] = u8("Stale");
    heldRead->release(fake::Reply::json(stale));
    // Three reads have ended by then: the one from loadedState, the held one for the shared wyrle
    // and the one for the default wyrle. The "Stale" text would show here if the held read were
    // still applied.
    ASSERT_TRUE(test::pumpUntil([&] { return readsEnded == 3; }));
    EXPECT_EQ(state->instructions().knows()->wyrleId, personal[u8("id")].toString());
    EXPECT_EQ(state->instructions().knowsSubtitle(), personal[u8("model_context")].toString());
}

TEST_F(MemoryPagesViewStateTest, TheInstructionDraftKeepsTwoThousandCharactersAndCountsFromEighteenHundredAndOne)
{
    auto state = loadedState(1);
    state->instructions().knowsRowTapped();
    const QString note = u8("Added to every agent's instructions in this wyrle. Encrypted.");
    const struct
    {
        QString typed;
        // In UTF-16 units, as QString::size counts, while the count line counts characters. The
        // flag case thus keeps 1804 units but shows 1801, and the limit of 2000 applies to
        // characters.
        qsizetype kept;
        QString countLine;
    } cases[] = {
        {QString(1800, u8("a")[0]), 1800, note},
        {QString(1801, u8("a")[0]), 1801, note + u8(" 1801/2000 characters.")},
        {QString(2500, u8("a")[0]), 2000, note + u8(" 2000/2000 characters.")},
        // A flag is four UTF-16 units and one character.
        {QString(1800, u8("a")[0]) + u8("\U0001F1E9\U0001F1EA"), 1804, note + u8(" 1801/2000 characters.")},
        // Untrimmed: the spaces count while typed.
        {QString(1799, u8("a")[0]) + u8("  "), 1801, note + u8(" 1801/2000 characters.")},
    };
    for (const auto &c : cases) {
        // Each draft replaces the one before it in the same open editor, so a shorter text after
        // the cut one must bring the count back down.
        state->instructions().setKnowsDraft(c.typed);
        EXPECT_EQ(state->instructions().knowsDraft().size(), c.kept);
        EXPECT_EQ(state->instructions().knowsCountLine(), c.countLine);
    }
}

TEST_F(MemoryPagesViewStateTest, AReadThatFailsCanBeTriedAgainFromTheRow)
{
    // Fails the first read only; the one started by the tap below gets the demo's normal answer.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}").once(fake::Reply::json(object(R"({"detail":"down"})"), 500));
    auto state = shownState(1);
    ASSERT_TRUE(test::pumpUntil([&] { return state->instructions().knowsReadFailed(); }));
    EXPECT_EQ(state->instructions().knowsSubtitle(), u8("Couldn't load it. Try again."));
    EXPECT_TRUE(state->instructions().knowsRowEnabled());
    // The same tap opens the editor when the text is known. Here there is no text to edit, so it
    // starts a read instead.
    state->instructions().knowsRowTapped();
    EXPECT_FALSE(state->instructions().knowsOriginal()) << "a tap after a failed read reads again";
    ASSERT_TRUE(test::pumpUntil([&] { return state->instructions().knows().has_value(); }));
    EXPECT_FALSE(state->instructions().knowsReadFailed());
}

TEST_F(MemoryPagesViewStateTest, PagesThatNeverLoadedFailUntilTriedAgainAndALaterFailureKeepsThem)
{
    // The reference is kept so that a second failure can be scripted on the same route later in
    // the test.
    auto &searches = backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search");
    searches.once(fake::Reply::json(object(R"({"detail":"down"})"), 500));
    auto state = shownState(1);
    ASSERT_TRUE(test::pumpUntil([&] { return state->listPhase() == MemoryPagesViewState::ListPhase::failed; }));
    const QByteArray path = "/api/v1/wyrles/" + state->wyrleId().toUtf8() + "/memory/search";
    // One request at this point: the failure is shown without a retry having gone out first.
    EXPECT_EQ(requestsTo("GET", path), 1);

    // Two presses join one load.
    state->heads().retryLoad(state->wyrleId());
    state->heads().retryLoad(state->wyrleId());
    ASSERT_TRUE(test::pumpUntil([&] { return state->listPhase() == MemoryPagesViewState::ListPhase::loaded; }));
    // The failed request plus one for both presses.
    EXPECT_EQ(requestsTo("GET", path), 2);
    EXPECT_FALSE(state->reloadFailed());

    searches.once(fake::Reply::json(object(R"({"detail":"down"})"), 500));
    state->heads().retryLoad(state->wyrleId());
    ASSERT_TRUE(test::pumpUntil([&] { return state->reloadFailed(); }));
    // The failed phase is for pages with nothing to show. After a successful load a failure leaves
    // the phase at loaded and is reported through reloadFailed.
    EXPECT_EQ(state->listPhase(), MemoryPagesViewState::ListPhase::loaded);
    EXPECT_EQ(state->entries(MemorySection{.page = MemoryPage::facts}).size(), 1) << "the old entries stay";
}

TEST_F(MemoryPagesViewStateTest, AFailedPersonalLoadShowsOnlyInAboutMeAndIsTriedAgainWithoutAWyrle)
{
    backend.on("GET", "/api/v1/memory/search").once(fake::Reply::json(object(R"({"detail":"down"})"), 500));
    auto state = shownState(0);
    ASSERT_TRUE(test::pumpUntil([&] { return state->heads().aboutMeLoadFailed(); }));
    ASSERT_TRUE(test::pumpUntil([&] { return state->listPhase() == MemoryPagesViewState::ListPhase::loaded; }));
    // The personal load has its own failure flag, so a failure there must not mark the wyrle's
    // pages as failed.
    EXPECT_FALSE(state->reloadFailed());
    EXPECT_FALSE(state->heads().aboutMeLoading(MemorySection::aboutMe()));
    EXPECT_EQ(state->sections().size(), 5);
    EXPECT_TRUE(state->entries(MemorySection::aboutMe()).isEmpty());

    state->heads().retryLoad(std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return !state->heads().aboutMeLoadFailed(); }));
    EXPECT_EQ(state->entries(MemorySection::aboutMe()).size(), 1);
}

TEST_F(MemoryPagesViewStateTest, RemovingASavedDocumentDropsItsEntriesAndTellsTheWyrle)
{
    auto state = loadedState(0);
    // Facts are sorted oldest first, which puts the entry from the saved document last.
    const Memory fromDocument = state->entries(MemorySection{.page = MemoryPage::facts}).last();
    ASSERT_TRUE(fromDocument.savedDocumentId);
    // The removal carries all it needs, including an analytics attempt that has already started;
    // removeDocument reports its outcome through that attempt.
    const RemovingDocument removal{.id = *fromDocument.savedDocumentId,
        .title = u8("Launch plan"),
        .entryId = fromDocument.id,
        .wyrleId = state->wyrleId(),
        .attempt = analytics.service.startFeatureAttempt(FeatureAction::memoryForget,
            AnalyticsEntryPoint::inlineContent, std::nullopt)};
    EXPECT_EQ(MemoryDocumentRemoval::removalTitle(removal), u8("Remove Launch plan from memory?"));

    state->removal().removeDocument(removal);
    ASSERT_TRUE(test::pumpUntil([&] { return !documentChanges.isEmpty(); }));
    // The observer records "-" for a post without a wyrle id, so this equality also proves that
    // the id was sent along.
    EXPECT_EQ(documentChanges, QStringList{state->wyrleId()});
    EXPECT_EQ(
        requestsTo("DELETE", "/api/v1/wyrles/" + state->wyrleId().toUtf8() + "/saved-documents/" + removal.id.toUtf8()),
        1);
    for (const Memory &left : state->entries(MemorySection{.page = MemoryPage::facts}))
        EXPECT_NE(left.savedDocumentId, removal.id);
    // The model's list of documents has to lose the record too, not just the entries made from it.
    EXPECT_FALSE(pages->savedDocumentsByWyrle().value(state->wyrleId()).contains(removal.id));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("success")}) << "committed: never reported as cancelled";
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(MemoryPagesViewStateTest, AFailedRemovalKeepsTheDocumentsEntries)
{
    auto state = loadedState(0);
    const Memory fromDocument = state->entries(MemorySection{.page = MemoryPage::facts}).last();
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/saved-documents/{document_id}")
        .once(fake::Reply::json(object(R"({"detail":"down"})"), 500));
    state->removal().removeDocument({.id = *fromDocument.savedDocumentId,
        .entryId = fromDocument.id,
        .wyrleId = state->wyrleId(),
        .attempt = analytics.service.startFeatureAttempt(FeatureAction::memoryForget,
            AnalyticsEntryPoint::inlineContent, std::nullopt)});
    // A failed removal posts no change, so the recorded outcome is the signal to wait for.
    ASSERT_TRUE(test::pumpUntil([&] { return !analytics.outcomes().isEmpty(); }));
    EXPECT_EQ(analytics.outcomes(), QStringList{u8("failure")});
    EXPECT_EQ(state->entries(MemorySection{.page = MemoryPage::facts}).last().id, fromDocument.id);
    EXPECT_TRUE(documentChanges.isEmpty());
}

TEST(MemoryPagesRemovalTitle, NamesTheDocumentOrSaysThisDocument)
{
    EXPECT_EQ(MemoryDocumentRemoval::removalTitle({.title = u8("Plan")}), u8("Remove Plan from memory?"));
    EXPECT_EQ(MemoryDocumentRemoval::removalTitle({}), u8("Remove this document from memory?"));
    // A title that is present but null gets the same wording as no title at all, so the question
    // never shows a gap.
    EXPECT_EQ(MemoryDocumentRemoval::removalTitle({.title = QString()}), u8("Remove this document from memory?"));
}

TEST(MemorySection, EqualityAndHashFollowThePage)
{
    // A section without a page is About me, which is why a default-constructed one equals it.
    EXPECT_EQ(MemorySection::aboutMe(), MemorySection{});
    EXPECT_NE(MemorySection::aboutMe(), MemorySection{.page = MemoryPage::purpose});
    // The people page goes in twice and is kept once: three values make a set of two. This needs
    // equal sections to have equal hashes.
    QSet<MemorySection> sections{MemorySection::aboutMe(), MemorySection{.page = MemoryPage::people},
        MemorySection{.page = MemoryPage::people}};
    EXPECT_EQ(sections.size(), 2);
    EXPECT_EQ(MemorySection{.page = MemoryPage::howWeWork}.addKey(), u8("add:How we work here"));
}

} // namespace
} // namespace quorell
