// Adding to a section: when the editor opens, what a submit sends for a
// wyrle page and for "About me", the failure under the editor keyed by the
// section's title, and an add that ends after the person moved on.

#include "tests/viewmodels/memory/MemoryPagesFixture.h"

#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class MemoryAddingTest : public MemoryPagesFixture
{
protected:
    MemoryAddingTest()
        : MemoryPagesFixture(ServedPages::scripted)
    {
    }

    void SetUp() override
    {
        MemoryPagesFixture::SetUp();
        // A created entry is listed by the next search of its scope.
        backend.on("POST", "/api/v1/memory").always([this](const fake::Request &request) {
            const QJsonObject body = request.json().object();
            QJsonObject created = entryJson(QStringLiteral("new%1").arg(++memoryAddCreated), 30,
                body.value(QStringLiteral("tags")).toVariant().toStringList());
            created.insert(QStringLiteral("content"), body.value(QStringLiteral("content")));
            (body.contains(QStringLiteral("wyrle_id")) ? wyrleEntries : aboutMeEntries).append(created);
            return fake::Reply::json(created, 201);
        });
    }

    void submitAndWait(const MemorySection &section, const std::optional<QString> &wyrleId)
    {
        state->submitNewEntry(section, wyrleId);
        ASSERT_TRUE(pumpUntil([&] { return !state->isAdding(); }));
    }

    int memoryAddCreated = 0;
};

TEST_F(MemoryAddingTest, AnAddSendsTheTrimmedTextToItsPageAndClosesWhenListed)
{
    state->openAddEditor(purposeSection());
    EXPECT_EQ(state->addingTo(), purposeSection());
    state->setNewEntry(QStringLiteral("  Ship on Fridays \n"));
    state->submitNewEntry(purposeSection(), wyrle());
    EXPECT_TRUE(state->isAdding());
    EXPECT_TRUE(state->hasUnsavedWork()) << "the text in flight holds the other editors back";
    state->addEscape();
    state->submitNewEntry(purposeSection(), wyrle());
    EXPECT_EQ(state->addingTo(), purposeSection()) << "Escape waits for the add";
    ASSERT_TRUE(pumpUntil([&] { return !state->isAdding(); }));

    ASSERT_EQ(sentWith("POST").size(), 1) << "a second submit while adding sends nothing";
    EXPECT_EQ(sentWith("POST").last().json().object(),
        QJsonDocument::fromJson(
            R"({"wyrle_id":"w1","scope":"wyrle","content":"Ship on Fridays","tags":["page:purpose"],"is_pinned":false})")
            .object());
    EXPECT_EQ(state->entries(purposeSection()).last().content, QStringLiteral("Ship on Fridays"));
    EXPECT_EQ(state->addingTo(), std::nullopt);
    EXPECT_EQ(state->newEntry(), QString());
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to What this wyrle is for")});
    EXPECT_EQ(analytics.outcomes(), QStringList{QStringLiteral("success")});
}

TEST_F(MemoryAddingTest, AnAddToAboutMeGoesToThePersonAndABlankOneIsNeverSent)
{
    state->openAddEditor(MemorySection::aboutMe());
    state->setNewEntry(QStringLiteral(" \n "));
    state->submitNewEntry(MemorySection::aboutMe(), std::nullopt);
    EXPECT_FALSE(state->isAdding());

    state->setNewEntry(QStringLiteral("Prefers mornings"));
    submitAndWait(MemorySection::aboutMe(), std::nullopt);
    ASSERT_EQ(sentWith("POST").size(), 1);
    const QJsonObject body = sentWith("POST").last().json().object();
    EXPECT_FALSE(body.contains(QStringLiteral("wyrle_id")));
    EXPECT_EQ(body.value(QStringLiteral("scope")).toString(), QStringLiteral("user"));
    EXPECT_EQ(state->entries(MemorySection::aboutMe()).last().content, QStringLiteral("Prefers mornings"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to About me")});
}

TEST_F(MemoryAddingTest, AFailedAddKeepsTheTextUnderItsSectionsKeyUntilTheEditorCloses)
{
    backend.on("POST", "/api/v1/memory")
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("nope")}}, 500))
        .once(fake::Reply::json(QJsonObject{{QStringLiteral("detail"), QStringLiteral("nope")}}, 400));
    const QString key = QStringLiteral("add:Facts and figures");
    state->openAddEditor(factsSection());
    state->setNewEntry(QStringLiteral("Budget is 12k"));
    submitAndWait(factsSection(), wyrle());
    EXPECT_EQ(state->failureText(key), QStringLiteral("Couldn't add that. Try again."));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't add that. Try again.")});
    EXPECT_EQ(state->addingTo(), factsSection());
    EXPECT_EQ(state->newEntry(), QStringLiteral("Budget is 12k"));
    state->closeAddEditor();
    EXPECT_FALSE(state->hasFailure(key));

    // A failure, then a success: the editor closes and the success is told.
    state->openAddEditor(factsSection());
    state->setNewEntry(QStringLiteral("Budget is 12k"));
    submitAndWait(factsSection(), wyrle());
    EXPECT_TRUE(state->hasFailure(key));
    submitAndWait(factsSection(), wyrle());
    EXPECT_FALSE(state->hasFailure(key));
    EXPECT_EQ(state->addingTo(), std::nullopt);
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Added to Facts and figures"));
    EXPECT_EQ(analytics.outcomes(),
        (QStringList{QStringLiteral("failure"), QStringLiteral("failure"), QStringLiteral("success")}));
}

TEST_F(MemoryAddingTest, AnEditorOpensOnlyWhereNoTypedTextWouldBeLost)
{
    // An empty editor gives way, its failure text with it.
    state->openAddEditor(factsSection());
    state->reportFailure(factsSection().addKey(), QStringLiteral("Couldn't add that. Try again."));
    state->openAddEditor(purposeSection());
    EXPECT_EQ(state->addingTo(), purposeSection());
    EXPECT_FALSE(state->hasFailure(factsSection().addKey()));

    // Typed text in it holds it open.
    state->setNewEntry(QStringLiteral("Draft"));
    state->openAddEditor(factsSection());
    EXPECT_EQ(state->addingTo(), purposeSection());

    // So does a changed entry edit, and an unchanged one closes.
    state->closeAddEditor();
    state->beginEdit(entry(QStringLiteral("p1")));
    state->setEditDraft(QStringLiteral("Changed"));
    state->openAddEditor(factsSection());
    EXPECT_EQ(state->addingTo(), std::nullopt);
    state->setEditDraft(QStringLiteral("Text of p1"));
    state->requestForget(entry(QStringLiteral("p2")), wyrle());
    state->openAddEditor(factsSection());
    EXPECT_EQ(state->addingTo(), factsSection());
    EXPECT_EQ(state->editingId(), std::nullopt);
    EXPECT_TRUE(state->confirmingIds().isEmpty());
}

TEST_F(MemoryAddingTest, AnAddEndingAfterItsEditorClosedLeavesTheOpenEditorAlone)
{
    const std::shared_ptr<fake::Gate> creation = backend.on("POST", "/api/v1/memory").hold();
    state->openAddEditor(purposeSection());
    state->setNewEntry(QStringLiteral("Ship on Fridays"));
    state->submitNewEntry(purposeSection(), wyrle());
    ASSERT_TRUE(pumpUntil([&] { return creation->hasArrived(); }));

    state->setNewEntry(QString());
    state->openAddEditor(factsSection());
    state->setNewEntry(QStringLiteral("Typed meanwhile"));
    creation->release(fake::Reply::json(entryJson(QStringLiteral("new1"), 30, {QStringLiteral("page:purpose")}), 201));
    ASSERT_TRUE(pumpUntil([&] { return !state->isAdding(); }));
    EXPECT_EQ(state->addingTo(), factsSection());
    EXPECT_EQ(state->newEntry(), QStringLiteral("Typed meanwhile"));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added to What this wyrle is for")});
}

} // namespace
} // namespace quorell::test
