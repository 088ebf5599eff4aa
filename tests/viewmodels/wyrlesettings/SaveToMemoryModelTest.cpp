/*
 * Runs SaveToMemoryModel against a fake backend, from the preview it loads when shown to the save
 * that closes its page. Held replies let a test decide which answer comes late, after a newer
 * preview, a hide, a destroyed model or an ended account. The outcome is read from the model's
 * state, the announcer, the recorded requests and two lists: the change notifications and the
 * dismissals. A save needs a loaded preview, so the save tests settle one first.
 */
#include "viewmodels/wyrlesettings/SaveToMemoryModel.h"

#include "tests/viewmodels/wyrlesettings/SavedDocumentsFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace quorell::test {
namespace {

// Route templates: the backend matches them with the id filled in. The tests use the id "w/1",
// whose slash has to arrive as %2F to stay inside one path segment.
const QByteArray kSaveToMemoryPreviewPath = QByteArrayLiteral("/api/v1/wyrles/{wyrle_id}/saved-documents/preview");
const QByteArray kSaveToMemorySavePath = QByteArrayLiteral("/api/v1/wyrles/{wyrle_id}/saved-documents");

// An error reply whose "detail" holds the server's words, the text the model may show to the user.
fake::Reply saveToMemoryRefusal(int status, const QJsonValue &detail)
{
    return fake::Reply::json(QJsonObject{{u8("detail"), detail}}, status);
}

QJsonObject saveToMemoryDocumentReply()
{
    return QJsonObject{{u8("id"), u8("d1")}, {u8("provider"), u8("notion")}, {u8("external_id"), u8("p1")},
        {u8("title"), u8("Plan")}, {u8("saved_by"), u8("Ada")}, {u8("source_modified_at"), u8("2026-01-04T10:00:00Z")},
        {u8("saved_at"), u8("2026-01-05T12:00:00Z")}, {u8("memories"), 4}, {u8("state"), u8("current")},
        {u8("include_subpages"), false}, {u8("editable"), false}};
}

class SaveToMemoryModelTest : public SavedDocumentsFixture
{
protected:
    void TearDown() override
    {
        // The model goes first, and the pump then runs what its end left queued while the backend,
        // bus and announcer of the fixture still exist.
        model.reset();
        pumpEvents();
    }

    // Builds a model for document "p1" and replaces an earlier one, so a test can call it again
    // for a new page. The dismissal callback notes how many notifications were out by then, which
    // makes the order of the two checkable.
    SaveToMemoryModel &make(const QString &provider = u8("notion"))
    {
        model = std::make_unique<SaveToMemoryModel>(u8("w/1"),
            SavedDocumentSource{.provider = provider, .id = u8("p1"), .name = u8("Plan")}, services(),
            [this] { dismissals.append(changes.size()); });
        return *model;
    }

    // Ends on a preview or on a load error, so the caller still has to check which one came. A
    // timeout fails the test but returns from this helper alone; the lines after the call still
    // run.
    void showAndSettle()
    {
        model->shown();
        ASSERT_TRUE(pumpUntil([&] { return model->preview() || model->loadError(); }));
    }

    // The index counts previews and saves together in the order they were received: after one
    // preview, the first save is at 1.
    QJsonObject bodyOf(int index) const { return QJsonDocument::fromJson(backend.requests().at(index).body).object(); }

    std::unique_ptr<SaveToMemoryModel> model;
    // How many "savedDocumentsDidChange" had gone out at each dismissal.
    QList<qsizetype> dismissals;
};

TEST_F(SaveToMemoryModelTest, PreviewsThenSavesWithTheCountShownAndCloses)
{
    backend.on("POST", kSaveToMemoryPreviewPath).always(fake::Reply::json(previewJson(u8("Plan"), 4, true)));
    backend.on("POST", kSaveToMemorySavePath).always(fake::Reply::json(saveToMemoryDocumentReply()));
    make();
    EXPECT_FALSE(model->canSave()) << "nothing to save before a preview";
    showAndSettle();
    ASSERT_TRUE(model->preview());
    EXPECT_EQ(model->preview()->memories, 4);
    EXPECT_EQ(model->documentWord(), u8("Page"));
    // The preview was built with shared set to true, and two notes are expected for it. The size
    // is asserted fatally because at(1) below needs a second entry.
    ASSERT_EQ(model->previewNotes().size(), 2);
    EXPECT_TRUE(model->previewNotes().at(1).endsWith(u8("can't open it in Notion.")))
        << model->previewNotes().at(1).toStdString();
    EXPECT_EQ(bodyOf(0), object(R"({"provider":"notion","id":"p1","include_subpages":false})"));

    model->save();
    // Checked before the event loop turns: save() must mark itself running at once, so that a
    // second press finds canSave() false.
    EXPECT_TRUE(model->isSaving());
    EXPECT_FALSE(model->canSave());
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    // The count of 4 comes from the preview on screen. It tells the server what the user agreed
    // to, and the conflict tests cover the answer when that no longer holds.
    EXPECT_EQ(bodyOf(1), object(R"({"provider":"notion","id":"p1","include_subpages":false,"expected_memories":4})"));
    EXPECT_EQ(backend.requests().at(1).target, "/api/v1/wyrles/w%2F1/saved-documents");
    EXPECT_EQ(changes, QList<std::optional<QString>>{u8("w/1")});
    EXPECT_EQ(dismissals, QList<qsizetype>{1}) << "the notification goes out before the page closes";
}

TEST_F(SaveToMemoryModelTest, OnlyTheNewestPreviewShows)
{
    auto &route = backend.on("POST", kSaveToMemoryPreviewPath);
    // Holds are used up in request order: the first two loads wait at their gates and the third
    // gets the standing reply with 2 memories.
    const std::shared_ptr<fake::Gate> first = route.hold();
    const std::shared_ptr<fake::Gate> second = route.hold();
    route.always(fake::Reply::json(previewJson(u8("Plan"), 2)));
    make();
    // Each older load is on the server before the next replaces it: one
    // cancelled sooner may never leave this computer at all.
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return first->hasArrived(); }));
    model->setIncludeSubpages(true);
    ASSERT_TRUE(pumpUntil([&] { return second->hasArrived(); }));
    model->setIncludeSubpages(false);
    ASSERT_TRUE(pumpUntil([&] { return model->preview().has_value(); }));
    // Both older loads answer after the newest is shown, one with an error and one with 9
    // memories. Neither may touch the state, so the preview must still say 2.
    first->release(saveToMemoryRefusal(500, u8("first failed")));
    second->release(fake::Reply::json(previewJson(u8("With pages"), 9)));
    pumpEvents();
    EXPECT_EQ(model->preview()->memories, 2);
    EXPECT_FALSE(model->loadError()) << "an older load's failure never shows";
    EXPECT_TRUE(announcer.texts().isEmpty());
    EXPECT_EQ(bodyOf(1)[u8("include_subpages")], true);
}

TEST_F(SaveToMemoryModelTest, APreviewFailureShowsOnlyTheServersPlainWords)
{
    struct Case
    {
        const char *name;
        QString provider;
        fake::Reply reply;
        QString shown;
    };
    // The provider picks the name in the fallback text: "notion" gives Notion, while
    // "google_drive" and the unlisted "dropbox" both give Google Drive. A detail that is itself
    // JSON text counts as unfit to show, like an empty one or a reply with no body.
    const QList<Case> cases{
        {"server words", u8("notion"), saveToMemoryRefusal(422, u8("That page isn't shared.")),
            u8("That page isn't shared.")},
        {"raw JSON", u8("notion"), saveToMemoryRefusal(500, u8("{\"error\":1}")),
            u8("Notion didn't return it. Try again later.")},
        {"empty", u8("google_drive"), saveToMemoryRefusal(500, u8("")),
            u8("Google Drive didn't return it. Try again later.")},
        {"no body", u8("dropbox"), fake::Reply::empty(502), u8("Google Drive didn't return it. Try again later.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One reply per round, used up by the load of that round's fresh model. The announcer is
        // shared by the rounds, so the newest text is the one compared.
        backend.on("POST", kSaveToMemoryPreviewPath).once(c.reply);
        make(c.provider);
        showAndSettle();
        EXPECT_FALSE(model->preview());
        EXPECT_EQ(model->loadError(), c.shown);
        EXPECT_EQ(announcer.texts().last(), c.shown);
        EXPECT_FALSE(model->canSave());
    }
}

TEST_F(SaveToMemoryModelTest, AConflictShowsTheFreshPreviewWithTheServersWords)
{
    const QString conflict = u8("The document changed since its preview");
    // The first preview promises 4 memories; the reload that follows the 409 finds 6.
    backend.on("POST", kSaveToMemoryPreviewPath)
        .once(fake::Reply::json(previewJson(u8("Plan"), 4)))
        .always(fake::Reply::json(previewJson(u8("Plan"), 6)));
    backend.on("POST", kSaveToMemorySavePath).once(saveToMemoryRefusal(409, conflict));
    make();
    showAndSettle();
    model->save();
    // The wait watches isSaving() alone, yet the fresh preview is asserted right after it. The
    // save must therefore stay open until its reload has finished.
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    ASSERT_TRUE(model->preview());
    EXPECT_EQ(model->preview()->memories, 6);
    EXPECT_EQ(model->saveError(), conflict);
    EXPECT_EQ(announcer.texts().last(), conflict);
    EXPECT_TRUE(dismissals.isEmpty());
    EXPECT_TRUE(changes.isEmpty());

    // A later preview leaves the failure until the next save starts.
    model->setIncludeSubpages(true);
    ASSERT_TRUE(pumpUntil([&] { return model->preview().has_value(); }));
    EXPECT_EQ(model->saveError(), conflict);
}

TEST_F(SaveToMemoryModelTest, OtherSaveFailuresAndAFailedConflictReload)
{
    // One preview for the page, one for the first conflict reload, then failures. A reload too
    // many would use up the second reply early and break the later steps.
    backend.on("POST", kSaveToMemoryPreviewPath)
        .once(fake::Reply::json(previewJson(u8("Plan"), 4)))
        .once(fake::Reply::json(previewJson(u8("Plan"), 4)))
        .always(saveToMemoryRefusal(503, u8("Notion is down")));
    // The status alone does not make a conflict: "Already saved" is a 409 too but triggers no
    // reload. The two refusals that do reload both speak of a change since the user looked.
    backend.on("POST", kSaveToMemorySavePath)
        .once(saveToMemoryRefusal(409, u8("Already saved")))
        .once(fake::Reply::empty(500))
        .always(saveToMemoryRefusal(409, u8("It changed since you looked")));
    make();
    showAndSettle();

    model->save();
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    EXPECT_EQ(model->saveError(), u8("Already saved")) << "a 409 of another kind is an ordinary failure";
    // The two requests are the first preview and the save.
    EXPECT_EQ(backend.requests().size(), 2) << "and reloads nothing";

    model->save();
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    EXPECT_EQ(model->saveError(), u8("It couldn't be saved. Try again later."));

    model->save();
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    ASSERT_TRUE(model->preview()) << "the second preview answered the conflict";

    // Possible because the reload left a preview to save from. This time the reload itself gets
    // the 503, which leaves the page without one.
    model->save();
    ASSERT_TRUE(pumpUntil([&] { return !model->isSaving(); }));
    EXPECT_FALSE(model->preview());
    EXPECT_EQ(model->loadError(), u8("Notion is down")) << "a failed reload shows its own failure";
    EXPECT_EQ(model->saveError(), u8("It changed since you looked")) << "kept for the preview that Try Again brings";
}

TEST_F(SaveToMemoryModelTest, ASaveFinishesAfterThePageWentButNotAfterItsAccountEnded)
{
    backend.on("POST", kSaveToMemoryPreviewPath).always(fake::Reply::json(previewJson(u8("Plan"), 4)));
    auto &saves = backend.on("POST", kSaveToMemorySavePath);
    const std::shared_ptr<fake::Gate> kept = saves.hold();
    const std::shared_ptr<fake::Gate> switched = saves.hold();
    make();
    showAndSettle();
    model->save();
    ASSERT_TRUE(pumpUntil([&] { return kept->hasArrived(); }));
    // The page goes while its save is at the server. The save still has to finish and post its
    // notification, but there is no page left to dismiss.
    model.reset();
    kept->release(fake::Reply::json(saveToMemoryDocumentReply()));
    ASSERT_TRUE(pumpUntil([&] { return changes.size() == 1; }));
    EXPECT_TRUE(dismissals.isEmpty());

    make();
    showAndSettle();
    model->save();
    ASSERT_TRUE(pumpUntil([&] { return switched->hasArrived(); }));
    // The account ends before the reply is let go, so the success reaches the model too late to be
    // announced.
    accountLife.cancel();
    switched->release(fake::Reply::json(saveToMemoryDocumentReply()));
    pumpEvents();
    // Two previews and two saves make four requests. The pumps around this give a wrong
    // notification time to appear before its absence is checked.
    ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() == 4; }));
    pumpEvents();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(dismissals.isEmpty());
}

TEST_F(SaveToMemoryModelTest, APreviewCutShortByAHideLoadsAgainWhenShown)
{
    auto &route = backend.on("POST", kSaveToMemoryPreviewPath);
    const std::shared_ptr<fake::Gate> cut = route.hold();
    route.always(fake::Reply::json(previewJson(u8("Plan"), 2)));
    make();
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return cut->hasArrived(); }));
    // Hiding ends the waiting load without a result or an error. The next shown() must therefore
    // start a new load, which gets the standing reply.
    model->hidden();
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return model->preview().has_value(); }));
    // The reply of the abandoned load comes last and must not replace the preview with its
    // failure.
    cut->release(saveToMemoryRefusal(500, u8("late")));
    pumpEvents();
    EXPECT_EQ(model->preview()->memories, 2);
    EXPECT_FALSE(model->loadError());
}

TEST_F(SaveToMemoryModelTest, APreviewAfterItsAccountEndedIsDropped)
{
    auto &route = backend.on("POST", kSaveToMemoryPreviewPath);
    const std::shared_ptr<fake::Gate> held = route.hold();
    make();
    model->shown();
    ASSERT_TRUE(pumpUntil([&] { return held->hasArrived(); }));
    accountLife.cancel();
    held->release(fake::Reply::json(previewJson(u8("Plan"), 4)));
    // Nothing is expected to happen, so there is no condition to wait for. The pumps give the
    // reply time to arrive before the state is checked.
    pumpEvents();
    pumpEvents();
    EXPECT_FALSE(model->preview());
    EXPECT_FALSE(model->loadError());
}

} // namespace
} // namespace quorell::test
