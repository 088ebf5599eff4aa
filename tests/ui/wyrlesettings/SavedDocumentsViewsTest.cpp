/*
 * Tests the saved-documents section and the save-to-memory page inside a real, exposed window,
 * against a fake backend with scripted replies. Each test scripts the routes first, then adds its
 * widget to the shared column, finds the parts by object name and waits for the reply to show
 * before going on. Results are checked on both sides: what the widgets display, and which
 * requests, callbacks and change notices came out.
 */
#include "ui/wyrlesettings/SaveToMemoryView.h"
#include "ui/wyrlesettings/SavedDocumentsSection.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/wyrlesettings/SavedDocumentsFixture.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class SavedDocumentsViewsTest : public SavedDocumentsFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, before the window; the tests later take the backend
        // and services from it.
        SavedDocumentsFixture::SetUp();
        window.resize(640, 560);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.show();
        // Clicks are sent through the window, so it has to be on screen before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Deleting a layout leaves its widgets alive as children of the window, so they are
        // deleted separately. Taking direct children only matters: a recursive list would also
        // hold grandchildren already destroyed with their parents.
        delete column;
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        pumpEvents();
    }

    AppTheme theme;
    QWidget window;
    QVBoxLayout *column = nullptr;
};

TEST_F(SavedDocumentsViewsTest, RemovingADocumentAsksThenRemovesIt)
{
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/saved-documents/{document_id}").always(fake::Reply::empty(204));
    SavedDocument gone = document(u8("d2"), u8("google_drive"));
    // Markup in the title shows whether it is displayed literally; rendered as rich text, the tags
    // would vanish and "Budget" would turn bold.
    gone.title = u8("<b>Budget</b>");
    gone.state = SavedDocumentState::sourceGone;
    gone.editable = true;
    auto *form = new SettingsForm(&window);
    QStringList removed;
    auto *section = new SavedDocumentsSection(
        u8("w1"), {document(u8("d1")), gone}, [&removed](const SavedDocument &d) { removed << d.id; }, services());
    form->addPart(section);
    column->addWidget(form);
    pumpEvents();

    const QList<QLabel *> titles = section->findChildren<QLabel *>(u8("saved-document-title"));
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles[1]->textFormat(), Qt::PlainText) << "a title is never markup";
    grabAndSave(window, u8("saved-documents-section"));

    const QList<QPushButton *> removes = section->findChildren<QPushButton *>(u8("saved-document-remove"));
    ASSERT_EQ(removes.size(), 2);
    EXPECT_EQ(removes[1]->accessibleName(), u8("Remove <b>Budget</b> from memory"));
    clickThroughWindow(*removes[1]);
    // The box is looked up straight after the click, so it must open without blocking the click
    // handler.
    auto *box = section->findChild<QMessageBox *>(u8("saved-document-removal"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), u8("Remove <b>Budget</b> from memory?"));
    EXPECT_EQ(box->informativeText(), u8("Its 3 memories leave this wyrle. It stays in Google Drive."));
    box->findChild<QPushButton *>(u8("saved-document-remove-confirm"))->click();
    ASSERT_TRUE(pumpUntil([&] { return removed.size() == 1; }));
    EXPECT_EQ(removed, QStringList{u8("d2")});
    // The section is handed its documents up front, so the DELETE is the one request expected.
    EXPECT_EQ(backend.requests().size(), 1);
    EXPECT_EQ(changes, QList<std::optional<QString>>{u8("w1")});
}

TEST_F(SavedDocumentsViewsTest, TheSavePagePreviewsAgainForTheInnerPagesAndSaves)
{
    auto &previews = backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents/preview");
    previews.always([](const fake::Request &request) {
        // A body without the flag reads as false, so the count is 1 until the inner pages are
        // asked for and 3 afterwards.
        const bool inner = QJsonDocument::fromJson(request.body)[u8("include_subpages")].toBool();
        return fake::Reply::json(previewJson(u8("Launch plan"), inner ? 3 : 1, true));
    });
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents")
        .always(fake::Reply::json(QJsonObject{{u8("id"), u8("d9")}, {u8("provider"), u8("notion")},
            {u8("external_id"), u8("p1")}, {u8("title"), u8("Launch plan")}, {u8("saved_by"), u8("Ada")},
            {u8("source_modified_at"), u8("2026-01-04T10:00:00Z")}, {u8("saved_at"), u8("2026-01-05T12:00:00Z")},
            {u8("memories"), 3}, {u8("state"), u8("current")}, {u8("include_subpages"), true},
            {u8("editable"), true}}));
    int dismissed = 0;
    auto *page = new SaveToMemoryView(u8("w1"),
        SavedDocumentSource{.provider = u8("notion"), .id = u8("p1"), .name = u8("Launch plan")}, services(),
        [&dismissed] { ++dismissed; });
    column->addWidget(page);
    auto *save = page->findChild<QPushButton *>(u8("save-to-memory-save"));
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isEnabled()) << "nothing to save while the preview loads";
    auto *memories = page->findChild<QLabel *>(u8("save-to-memory-memories"));
    // Both visibility and text are checked, since the label exists before the preview has filled
    // it.
    ASSERT_TRUE(pumpUntil([&] { return memories->isVisible() && memories->text() == u8("1"); }));
    EXPECT_TRUE(save->isEnabled());

    auto *inner = page->findChild<QCheckBox *>(u8("save-to-memory-include-subpages"));
    ASSERT_TRUE(inner);
    // On its box, as a person clicks a checkbox.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inner->mapTo(&window, QPoint(8, inner->height() / 2)));
    EXPECT_TRUE(inner->isChecked());
    // Ticking the box must bring a second preview. Waiting for its 3 before saving matters,
    // because the save below has to carry the new count and not the earlier 1.
    ASSERT_TRUE(pumpUntil([&] { return memories->isVisible() && memories->text() == u8("3"); }));
    grabAndSave(window, u8("save-to-memory-notion"));

    clickThroughWindow(*save);
    ASSERT_TRUE(pumpUntil([&] { return dismissed == 1; }));
    // The save sends back the previewed count as expected_memories, together with the ticked
    // inner-pages choice.
    EXPECT_EQ(QJsonDocument::fromJson(backend.requests().last().body).object(),
        object(R"({"provider":"notion","id":"p1","include_subpages":true,"expected_memories":3})"));
    EXPECT_EQ(changes.size(), 1);
}

TEST_F(SavedDocumentsViewsTest, ADriveFileHasNoInnerPagesAndAFailureOffersTryAgain)
{
    // The first preview fails and later ones succeed, so the retry alone decides whether the page
    // recovers.
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/saved-documents/preview")
        .once(fake::Reply::empty(500))
        .always(fake::Reply::json(previewJson(u8("Budget"), 2)));
    auto *page = new SaveToMemoryView(u8("w1"), SavedDocumentSource{.provider = u8("google_drive"), .id = u8("f1")},
        services(), [] {});
    column->addWidget(page);
    // The checkbox is absent for this provider, not merely hidden: findChild() would still find a
    // hidden one.
    EXPECT_FALSE(page->findChild<QCheckBox *>(u8("save-to-memory-include-subpages")));
    // The failure label is found before the reply arrives, so its visibility, not its existence,
    // tells whether loading failed.
    auto *failure = page->findChild<QLabel *>(u8("save-to-memory-load-error-text"));
    ASSERT_TRUE(pumpUntil([&] { return failure->isVisible(); }));
    EXPECT_EQ(failure->text(), u8("Google Drive didn't return it. Try again later."));
    grabAndSave(window, u8("save-to-memory-drive-failed"));
    clickThroughWindow(*page->findChild<QPushButton *>(u8("save-to-memory-retry")));
    auto *memories = page->findChild<QLabel *>(u8("save-to-memory-memories"));
    ASSERT_TRUE(pumpUntil([&] { return memories->isVisible() && memories->text() == u8("2"); }));
    // A successful retry also has to clear the earlier message.
    EXPECT_FALSE(failure->isVisible());
}

} // namespace
} // namespace quorell::test
