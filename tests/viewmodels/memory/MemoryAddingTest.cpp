// Adding to a section: when the editor opens, what a submit sends for a
// wyrle page and for "About me", the failure under the editor keyed by the
// section's title, and an add that ends after the person moved on.

#include "tests/viewmodels/memory/MemoryPagesFixture.h"

#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Adds to the fixture a backend that remembers what was posted, so a successful add can be
// followed from the request to the list shown in the section.
class MemoryAddingTest : public MemoryPagesFixture
{
protected:
    MemoryAddingTest()
        : MemoryPagesFixture(ServedPages::scripted)
    {
    }

    void SetUp() override
    {
        // Overriding SetUp replaces the fixture's version, so it has to be called by name.
        MemoryPagesFixture::SetUp();
        // A created entry is listed by the next search of its scope.
        backend.on("POST", "/api/v1/memory").always([this](const fake::Request &request) {
            const QJsonObject body = request.json().object();
            // Ids run new1, new2 and so on. The entry takes its tags from the request, so an entry
            // sent with "page:purpose" comes back with that tag.
            QJsonObject created = entryJson(QStringLiteral("new%1").arg(++memoryAddCreated), 30,
                body.value(QStringLiteral("tags")).toVariant().toStringList());
            // Replaces the content made by entryJson with the text that was sent, so the listed
            // entry shows what the view sent and not a fixed sample text.
            created.insert(QStringLiteral("content"), body.value(QStringLiteral("content")));
            (body.contains(QStringLiteral("wyrle_id")) ? wyrleEntries : aboutMeEntries).append(created);
            return fake::Reply::json(created, 201);
        });
    }

    // Returns once the add has ended, whether it succeeded or failed; the caller checks which. The
    // assertion leaves this helper alone, not the test.
    void submitAndWait(const MemorySection &section, const std::optional<QString> &wyrleId)
    {
        state->adding().submitNewEntry(section, wyrleId);
        ASSERT_TRUE(pumpUntil([&] { return !state->adding().isAdding(); }));
    }

    int memoryAddCreated = 0;
};

TEST_F(MemoryAddingTest, AnAddSendsTheTrimmedTextToItsPageAndClosesWhenListed)
{
    state->adding().openAddEditor(purposeSection());
    EXPECT_EQ(state->adding().addingTo(), purposeSection());
    // Blanks at both ends and a line break, all of which must be gone from the request below.
    state->adding().setNewEntry(QStringLiteral("  Ship on Fridays \n"));
    state->adding().submitNewEntry(purposeSection(), wyrle());
    EXPECT_TRUE(state->adding().isAdding());
    EXPECT_TRUE(state->hasUnsavedWork()) << "the text in flight holds the other editors back";
    // Escape and a second submit both come while the first add is in flight. Neither may close the
    // editor or send anything.
    state->adding().addEscape();
    state->adding().submitNewEntry(purposeSection(), wyrle());
    EXPECT_EQ(state->adding().addingTo(), purposeSection()) << "Escape waits for the add";
    ASSERT_TRUE(pumpUntil([&] { return !state->adding().isAdding(); }));

    ASSERT_EQ(sentWith("POST").size(), 1) << "a second submit while adding sends nothing";
    // Comparing whole parsed objects makes the order of the fields irrelevant, while a missing or
    // an extra field still fails.
    EXPECT_EQ(sentWith("POST").last().json().object(),
        QJsonDocument::fromJson(
            R"({"wyrle_id":"w1","scope":"wyrle","content":"Ship on Fridays","tags":["page:purpose"],"is_pinned":false})")
            .object());
    // The entry got here through the list: the backend appended it to the wyrle's entries, and the
    // section shows it before the add counts as ended.
    EXPECT_EQ(state->entries(purposeSection()).last().content, QStringLiteral("Ship on Fridays"));
    EXPECT_EQ(state->adding().addingTo(), std::nullopt);
    EXPECT_EQ(state->adding().newEntry(), QString());
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to What this wyrle is for")});
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("success")});
}

TEST_F(MemoryAddingTest, AnAddToAboutMeGoesToThePersonAndABlankOneIsNeverSent)
{
    state->adding().openAddEditor(MemorySection::aboutMe());
    // Trimming leaves nothing of this text, so no add begins. The single POST counted further down
    // covers this attempt too.
    state->adding().setNewEntry(QStringLiteral(" \n "));
    state->adding().submitNewEntry(MemorySection::aboutMe(), std::nullopt);
    EXPECT_FALSE(state->adding().isAdding());

    state->adding().setNewEntry(QStringLiteral("Prefers mornings"));
    submitAndWait(MemorySection::aboutMe(), std::nullopt);
    ASSERT_EQ(sentWith("POST").size(), 1);
    const QJsonObject body = sentWith("POST").last().json().object();
    // The missing wyrle_id, not an empty one, is what makes the backend handler file the entry
    // under "About me".
    EXPECT_FALSE(body.contains(QStringLiteral("wyrle_id")));
    EXPECT_EQ(body.value(QStringLiteral("scope")).toString(), QStringLiteral("user"));
    EXPECT_EQ(state->entries(MemorySection::aboutMe()).last().content, QStringLiteral("Prefers mornings"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to About me")});
}

TEST_F(MemoryAddingTest, AFailedAddKeepsTheTextUnderItsSectionsKeyUntilTheEditorCloses)
{
    // These two replies are used up first, 500 and then 400. The third submit reaches the handler
    // from SetUp and succeeds.
    backend.on("POST", "/api/v1/memory")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("nope")}}, 500))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("nope")}}, 400));
    // Spelled out here, so the test pins the form of the key: "add:" followed by the section's
    // title.
    const QString key = QStringLiteral("add:Facts and figures");
    state->adding().openAddEditor(factsSection());
    state->adding().setNewEntry(QStringLiteral("Budget is 12k"));
    submitAndWait(factsSection(), wyrle());
    EXPECT_EQ(state->failureText(key), QStringLiteral("Couldn't add that. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't add that. Try again.")});
    EXPECT_EQ(state->adding().addingTo(), factsSection());
    EXPECT_EQ(state->adding().newEntry(), QStringLiteral("Budget is 12k"));
    // Closing the editor takes the failure with it, so reopening the section does not show an old
    // message.
    state->adding().closeAddEditor();
    EXPECT_FALSE(state->hasFailure(key));

    // A failure, then a success: the editor closes and the success is told.
    state->adding().openAddEditor(factsSection());
    state->adding().setNewEntry(QStringLiteral("Budget is 12k"));
    // Meets the 400 reply. It is treated like the 500 before it: the text stays and the failure is
    // set.
    submitAndWait(factsSection(), wyrle());
    EXPECT_TRUE(state->hasFailure(key));
    // Submits the same text again without retyping, which works because the failed add left it in
    // the editor.
    submitAndWait(factsSection(), wyrle());
    EXPECT_FALSE(state->hasFailure(key));
    EXPECT_EQ(state->adding().addingTo(), std::nullopt);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Added to Facts and figures"));
    EXPECT_EQ(analytics.outcomes(),
        (QStringList{QStringLiteral("failure"), QStringLiteral("failure"), QStringLiteral("success")}));
}

TEST_F(MemoryAddingTest, AnEditorOpensOnlyWhereNoTypedTextWouldBeLost)
{
    // An empty editor gives way, its failure text with it.
    state->adding().openAddEditor(factsSection());
    // Set by hand, with no request, to see whether opening another section's editor clears it.
    state->reportFailure(factsSection().addKey(), QStringLiteral("Couldn't add that. Try again."));
    state->adding().openAddEditor(purposeSection());
    EXPECT_EQ(state->adding().addingTo(), purposeSection());
    EXPECT_FALSE(state->hasFailure(factsSection().addKey()));

    // Typed text in it holds it open.
    state->adding().setNewEntry(QStringLiteral("Draft"));
    state->adding().openAddEditor(factsSection());
    EXPECT_EQ(state->adding().addingTo(), purposeSection());

    // So does a changed entry edit, and an unchanged one closes.
    state->adding().closeAddEditor();
    // The add editor was closed first, so from here on the entry edit alone can hold a new editor
    // back.
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("Changed"));
    state->adding().openAddEditor(factsSection());
    EXPECT_EQ(state->adding().addingTo(), std::nullopt);
    // This is the entry's stored text. An edit counts as changed by comparing texts, so a draft
    // put back to the original no longer blocks.
    state->setEditDraft(QStringLiteral("Text of p1"));
    // A pending question about forgetting an entry does not block either; it is withdrawn when the
    // editor opens.
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    state->adding().openAddEditor(factsSection());
    EXPECT_EQ(state->adding().addingTo(), factsSection());
    EXPECT_EQ(state->editingId(), std::nullopt);
    EXPECT_TRUE(state->confirmingIds().isEmpty());
}

TEST_F(MemoryAddingTest, AnAddEndingAfterItsEditorClosedLeavesTheOpenEditorAlone)
{
    // Holds the reply back, so the test can change editors between the request and its answer.
    const std::shared_ptr<fake::Gate> creation = backend.on("POST", "/api/v1/memory").hold();
    state->adding().openAddEditor(purposeSection());
    state->adding().setNewEntry(QStringLiteral("Ship on Fridays"));
    state->adding().submitNewEntry(purposeSection(), wyrle());
    ASSERT_TRUE(pumpUntil([&] { return creation->hasArrived(); }));

    // Typed text would keep this editor open, as the test before shows. Emptying it lets the facts
    // editor open while the add still runs.
    state->adding().setNewEntry(QString());
    state->adding().openAddEditor(factsSection());
    state->adding().setNewEntry(QStringLiteral("Typed meanwhile"));
    creation->release(fake::Reply::json(entryJson(QStringLiteral("new1"), 30, {QStringLiteral("page:purpose")}), 201));
    ASSERT_TRUE(pumpUntil([&] { return !state->adding().isAdding(); }));
    // The finished add closes its own editor only. Closing whichever one is open would lose the
    // text typed meanwhile.
    EXPECT_EQ(state->adding().addingTo(), factsSection());
    EXPECT_EQ(state->adding().newEntry(), QStringLiteral("Typed meanwhile"));
    // The success is still announced, naming the section the text went to and not the one now
    // open.
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to What this wyrle is for")});
}

} // namespace
} // namespace quorell::test
