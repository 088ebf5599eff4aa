/*
 * Runs the memory page of one wyrle against the fixture's backend and checks what stands on it
 * from top to bottom. Tests open it with shownView(), wait until the answers have arrived, then
 * read the rows by their position or drive the page through its view state and its buttons. A test
 * that needs a slow or failing answer registers it before the request it is meant for. The cases
 * cover loading, a failed first load and its retry, the add field, scrolling through rebuilds, and
 * failed writes.
 */
#include "ui/memory/MemoryPagesView.h"

#include "tests/ui/KeyboardStops.h"
#include "tests/ui/AppTheme.h"
#include "ui/memory/MemoryEntryRow.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/memory/MemoryPagesFixture.h"
#include "tools/fakebackend/Gate.h"
#include "viewmodels/memory/MemoryPagesViewState.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell {
namespace {

using test::u8;

// Both helpers that read the page skip hidden widgets, since the page keeps rows and failure lines
// that it isn't showing at the moment.
class MemoryPagesViewTest : public test::MemoryPagesFixture
{
protected:
    // Index 0 is a default wyrle, whose page starts with "About me"; index 1 is a shared one
    // without that head. The load may still be running on return, so tests wait for rows before
    // they look.
    std::unique_ptr<MemoryPagesView> shownView(int wyrleIndex, QSize size = QSize(900, 900))
    {
        const QJsonObject wyrle = test::memoryStateDemoWyrle(wyrleIndex);
        auto view = std::make_unique<MemoryPagesView>(dependencies(), wyrle[u8("id")].toString(),
            wyrle[u8("name")].toString(), wyrle[u8("is_default")].toBool());
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return view;
    }

    // What the list shows, top to bottom: each row by its name, a section's
    // head by its title.
    static QStringList shownRows(MemoryPagesView &view)
    {
        QList<QWidget *> rows;
        for (QWidget *child : view.findChildren<QWidget *>()) {
            const QString name = child->objectName();
            const bool row = name == u8("memory-section-head") || name == u8("memory-knows")
                || name == u8("memory-intro") || name == u8("memory-load-failed") || name == u8("memory-loading");
            // A head can hold a child with the same object name. Leaving out those whose parent is
            // itself a head keeps a section from being counted twice.
            if (row && child->isVisibleTo(&view) && child->parentWidget()->objectName() != u8("memory-section-head"))
                rows.append(child);
        }
        // findChildren() follows the object tree and not the layout, so the rows are sorted by
        // their top edge, mapped into the view because they have different parents.
        std::sort(rows.begin(), rows.end(),
            [&view](QWidget *a, QWidget *b) { return a->mapTo(&view, QPoint()).y() < b->mapTo(&view, QPoint()).y(); });
        QStringList names;
        for (QWidget *row : rows) {
            if (row->objectName() == u8("memory-section-head"))
                names.append(row->findChild<QLabel *>()->text());
            else
                names.append(row->objectName());
        }
        return names;
    }

    // The failure text shown inside area, or none while no failure line shows.
    static QString shownFailure(const QWidget &area)
    {
        for (const QLabel *line : area.findChildren<QLabel *>(u8("memory-row-error"))) {
            if (line->isVisibleTo(&area))
                return line->text();
        }
        return {};
    }

    test::AppTheme theme;
};

TEST_F(MemoryPagesViewTest, OnlyASpinnerShowsUntilThePagesLoadThenTheInstructionsStandAboveTheFirstPage)
{
    // Held before the view exists, so its first search stops at the gate and the loading state
    // lasts as long as the test needs.
    const auto held = backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search").hold();
    auto view = shownView(0);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownRows(*view), QStringList{u8("memory-loading")});

    held->release(fake::Reply::json(test::object(R"({"chunks":[],"total_count":0})")));
    // While loading there is a single row, so more than one means the pages are up. The answer has
    // no chunks, which shows that the section heads appear for empty sections too.
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view).size() > 1; }));
    EXPECT_EQ(shownRows(*view),
        (QStringList{u8("About me"), u8("memory-intro"), u8("memory-knows"), u8("What this wyrle is for"),
            u8("Who's who"), u8("How we work here"), u8("Facts and figures")}));
    // The instruction text comes from a request of its own and may arrive after the pages; the
    // grab waits for it.
    ASSERT_TRUE(test::pumpUntil([&] { return view->state().instructions().knows().has_value(); }));
    QCoreApplication::processEvents();
    test::saveGrab(*view, u8("memory-pages-default-wyrle"));
}

TEST_F(MemoryPagesViewTest, TheAddFieldKeepsItsNameOnceTypedIntoAndTabSkipsThePage)
{
    auto view = shownView(1, QSize(560, 700));
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view).size() > 1; }));
    EXPECT_TRUE(test::unnamedScrollStopsIn(*view).isEmpty()) << "Tab goes to the rows, not to the page";
    const QList<MemorySection> sections = view->state().sections();
    ASSERT_FALSE(sections.isEmpty());
    // Opened through the state, so the test needs no section's own button. The field is then
    // looked up on each round, as it may not be built yet.
    view->state().adding().openAddEditor(sections.first());
    QWidget *field = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        field = view->findChild<QWidget *>(u8("memory-add"));
        return field && field->isVisible();
    }));
    QTest::keyClicks(field, u8("The offsite budget is 12k"));
    // A placeholder goes away with the first letter, so the field needs a name that doesn't depend
    // on being empty.
    EXPECT_EQ(test::accessibleNameOf(*field), u8("Add to ") + sections.first().title());
}

TEST_F(MemoryPagesViewTest, ASharedWyrleOpensWithItsIntroAndInstructions)
{
    auto view = shownView(1, QSize(560, 700));
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view).size() > 1; }));
    EXPECT_EQ(shownRows(*view),
        (QStringList{u8("memory-intro"), u8("memory-knows"), u8("What this wyrle is for"), u8("Who's who"),
            u8("How we work here"), u8("Facts and figures")}));
}

TEST_F(MemoryPagesViewTest, AFirstLoadThatFailsShowsOnlyTheFailureLineUntilTriedAgain)
{
    // Just the first search fails; the retry gets the fixture's normal answer, and the page then
    // has its six rows: the intro, the instructions and four section heads.
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/memory/search")
        .once(fake::Reply::json(test::object(R"({"detail":"down"})"), 500));
    auto view = shownView(1);
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view) == QStringList{u8("memory-load-failed")}; }));
    test::saveGrab(*view, u8("memory-pages-load-failed"));

    auto *retry = view->findChild<QAbstractButton *>(u8("memory-try-again"));
    ASSERT_TRUE(retry);
    QTest::mouseClick(retry, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view).size() == 6; }));
}

TEST_F(MemoryPagesViewTest, APageScrolledDownKeepsItsPlaceThroughAReloadAndAnAppearanceChange)
{
    auto view = shownView(0, QSize(560, 300));
    ASSERT_TRUE(test::pumpUntil([&] { return shownRows(*view).size() > 1; }));
    QCoreApplication::processEvents();
    auto *scroll = view->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    QScrollBar &bar = *scroll->verticalScrollBar();
    // With nothing to scroll, the position would be 0 before and after, and the checks below would
    // pass without testing anything.
    ASSERT_GT(bar.maximum(), 40) << "the pages must be taller than their window";
    // The very end is the strictest place to hold: if the content were shorter even for a moment,
    // the bar would be pulled back to the smaller maximum.
    bar.setValue(bar.maximum());
    const int place = bar.value();

    test::runTask(pages->load(view->state().wyrleId()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.value(), place) << "after the pages reloaded";

    theme.setScheme(ColorScheme::dark);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.value(), place) << "after the appearance changed";
}

TEST_F(MemoryPagesViewTest, FailedWritesShowTheirTextUnderTheRowTheyCameFrom)
{
    auto view = shownView(0);
    MemoryPagesViewState &state = view->state();
    ASSERT_TRUE(test::pumpUntil([&] {
        // The instructions and the list load separately, and this test needs both: the text to
        // edit it, the list to find a document's entry.
        return state.listPhase() == MemoryPagesViewState::ListPhase::loaded && state.instructions().knows().has_value();
    }));
    QCoreApplication::processEvents();

    // The instruction text: the editor stays open with the draft and the failure under it.
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}").once(fake::Reply::json(test::object(R"({"detail":"busy"})"), 503));
    auto *knows = view->findChild<QWidget *>(u8("memory-knows"));
    ASSERT_TRUE(knows);
    state.instructions().knowsRowTapped();
    state.instructions().setKnowsDraft(u8("Keep it short."));
    auto *save = knows->findChild<QAbstractButton *>(u8("memory-knows-save"));
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return !shownFailure(*knows).isEmpty(); }));
    EXPECT_EQ(shownFailure(*knows), u8("Couldn't save that change. Try again."));
    // If the editor closed on a failure, the draft would be lost with it.
    EXPECT_TRUE(save->isVisibleTo(view.get())) << "the editor stays open";
    test::saveGrab(*view, u8("memory-pages-instructions-save-failed"));
    // Drops the unsaved draft, so the removal below starts without an edit pending.
    state.instructions().resetKnowsDraft();

    // A saved document's removal, confirmed in its question, fails under the entry it was asked from.
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/saved-documents/{document_id}")
        .once(fake::Reply::json(test::object(R"({"detail":"down"})"), 500));
    const QList<MemoryEntryRow *> rows = view->findChildren<MemoryEntryRow *>();
    // Any entry from a saved document will do, and the fixture has to serve at least one.
    const auto fromDocument = std::find_if(rows.cbegin(), rows.cend(),
        [](MemoryEntryRow *row) { return row->entry().savedDocumentId.has_value(); });
    ASSERT_NE(fromDocument, rows.cend());
    MemoryEntryRow &row = **fromDocument;
    auto *remove = row.findChild<QAbstractButton *>(u8("memory-entry-forget"));
    ASSERT_TRUE(remove);
    // click() works on a button that isn't shown, where a mouse click would not; the row's
    // controls stay hidden without hover or focus.
    remove->click();
    QMessageBox *question = nullptr;
    ASSERT_TRUE(
        test::pumpUntil([&] { return (question = view->findChild<QMessageBox *>(u8("memory-document-removal"))); }));
    auto *confirm = question->findChild<QAbstractButton *>(u8("memory-document-remove-confirm"));
    ASSERT_TRUE(confirm);
    confirm->click();
    ASSERT_TRUE(test::pumpUntil([&] { return !shownFailure(row).isEmpty(); }));
    EXPECT_EQ(shownFailure(row), u8("Couldn't remove that document. Try again."));
    EXPECT_TRUE(documentChanges.isEmpty()) << "nothing changed to tell of";
    // The expected path is built from the wyrle's and the document's real ids, so the count of 1
    // also proves that the right document was named and that the failed removal wasn't sent again.
    const QString removed =
        u8("/api/v1/wyrles/") + state.wyrleId() + u8("/saved-documents/") + *row.entry().savedDocumentId;
    EXPECT_EQ(requestsTo("DELETE", removed.toUtf8()), 1);
}

} // namespace
} // namespace quorell
