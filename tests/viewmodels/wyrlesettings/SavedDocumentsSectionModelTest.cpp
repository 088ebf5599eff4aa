/*
 * Runs the removal of saved documents in SavedDocumentsSectionModel against a fake backend. Asking
 * puts a document up for confirmation, confirming sends the DELETE, and a success goes first to
 * the parent's callback and then out as a notification. Held replies keep a removal open while a
 * test confirms others, destroys the section or ends the account.
 */
#include "viewmodels/wyrlesettings/SavedDocumentsSectionModel.h"

#include "tests/viewmodels/wyrlesettings/SavedDocumentsFixture.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// Both ids are single path segments, so the slashes in "w/1" and "d/1" have to be escaped in the
// request.
const QByteArray kSavedDocumentRemovalPath =
    QByteArrayLiteral("/api/v1/wyrles/{wyrle_id}/saved-documents/{document_id}");

class SavedDocumentsSectionModelTest : public SavedDocumentsFixture
{
protected:
    // The callback stands for the parent. It records the id and how many notifications had gone
    // out by then, where 0 means that the parent heard first.
    void make()
    {
        model = std::make_unique<SavedDocumentsSectionModel>(
            u8("w/1"),
            [this](const SavedDocument &d) {
                removed.append(d.id);
                postsBeforeRemoved.append(changes.size());
            },
            services());
    }

    void TearDown() override
    {
        // Destroyed before the pump, so that leftover work runs while the fixture's members are
        // still alive.
        model.reset();
        pumpEvents();
    }

    // Both steps in one turn, as confirmRemoval() acts on the document that askToRemove() set.
    void confirm(const SavedDocument &d)
    {
        model->askToRemove(d);
        model->confirmRemoval();
    }

    std::unique_ptr<SavedDocumentsSectionModel> model;
    QStringList removed;
    QList<qsizetype> postsBeforeRemoved;
};

TEST_F(SavedDocumentsSectionModelTest, RemovesThenTellsTheParentAndTheWyrle)
{
    auto &route = backend.on("DELETE", kSavedDocumentRemovalPath);
    route.always(fake::Reply::empty(204));
    make();
    model->askToRemove(document(u8("d/1")));
    ASSERT_TRUE(model->removing());
    model->confirmRemoval();
    EXPECT_FALSE(model->removing()) << "the confirmation goes as the removal starts";
    EXPECT_TRUE(model->isRemoving(u8("d/1")));
    ASSERT_TRUE(pumpUntil([&] { return !model->isRemoving(u8("d/1")); }));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/wyrles/w%2F1/saved-documents/d%2F1");
    EXPECT_EQ(removed, QStringList{u8("d/1")});
    EXPECT_EQ(postsBeforeRemoved, QList<qsizetype>{0}) << "the parent hears first";
    EXPECT_EQ(changes, QList<std::optional<QString>>{u8("w/1")}) << "the object is the wyrle, not the document";
    EXPECT_FALSE(model->removeFailed());
}

TEST_F(SavedDocumentsSectionModelTest, DismissingSendsNothing)
{
    make();
    model->askToRemove(document(u8("d1")));
    model->dismissRemoval();
    // A confirmation with nothing asked does nothing. No route is set up here, and the empty
    // request list shows that none was needed.
    model->confirmRemoval();
    pumpEvents();
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_FALSE(model->removing());
}

TEST_F(SavedDocumentsSectionModelTest, AFailureAlertsEveryTimeAndTellsNobody)
{
    backend.on("DELETE", kSavedDocumentRemovalPath)
        .always(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503));
    make();
    // The second round shows that closing the alert clears the failure fully: the same document
    // can be tried again and raises a new alert.
    for (int round = 0; round < 2; ++round) {
        confirm(document(u8("d1")));
        ASSERT_TRUE(pumpUntil([&] { return model->removeFailed(); }));
        model->closeFailure();
        EXPECT_FALSE(model->removeFailed());
    }
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(SavedDocumentsSectionModelTest, OneRemovalPerDocumentWhileOthersMayGo)
{
    auto &route = backend.on("DELETE", kSavedDocumentRemovalPath);
    const std::shared_ptr<fake::Gate> first = route.hold();
    route.always(fake::Reply::empty(204));
    make();
    confirm(document(u8("d1")));
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived(); }));
    // d1 is still at its gate, so this one is ignored, while d2 has no removal running and gets
    // the standing 204.
    confirm(document(u8("d1")));
    confirm(document(u8("d2")));
    ASSERT_TRUE(pumpUntil([&] { return removed.contains(u8("d2")); }));
    first->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return !model->isRemoving(u8("d1")); }));
    EXPECT_EQ(backend.requests().size(), 2) << "the second confirmation of d1 sent nothing";
    // d2 finishes first although it was confirmed later: removals do not wait for one another.
    EXPECT_EQ(removed, (QStringList{u8("d2"), u8("d1")}));
    EXPECT_FALSE(model->removeFailed());
}

TEST_F(SavedDocumentsSectionModelTest, ARemovalOutlivesTheSectionButNotItsAccount)
{
    auto &route = backend.on("DELETE", kSavedDocumentRemovalPath);
    const std::shared_ptr<fake::Gate> kept = route.hold();
    const std::shared_ptr<fake::Gate> switched = route.hold();
    make();
    confirm(document(u8("d1")));
    ASSERT_TRUE(pumpUntil([&] { return kept->hasArrived(); }));
    // The section goes during the removal. The notification must still be posted, but the parent's
    // callback belongs to the page and stays unused.
    model.reset();
    kept->release(fake::Reply::empty(204));
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; })) << "the wyrle hears of it after the section went";
    EXPECT_TRUE(removed.isEmpty());

    make();
    confirm(document(u8("d2")));
    ASSERT_TRUE(pumpUntil([&] { return switched->hasArrived(); }));
    accountLife.cancel();
    switched->release(fake::Reply::empty(204));
    // The running mark is cleared even though the account ended, so the row does not stay busy.
    // The success itself is reported to nobody.
    ASSERT_TRUE(pumpUntil([&] { return !model->isRemoving(u8("d2")); }));
    EXPECT_TRUE(removed.isEmpty()) << "nothing reaches a page of an account that ended";
    EXPECT_EQ(changes.size(), 1);
}

} // namespace
} // namespace quorell::test
