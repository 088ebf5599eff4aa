// The Notion page and task database pickers and the shared pages list, in a
// sheet over the real client against the demo backend: Studio's Notion
// account shares a page tree and two task databases.

#include "ui/connections/NotionSharedPages.h"
#include "ui/connections/WyrlePageChooser.h"
#include "ui/connections/WyrleTaskDatabaseChooser.h"

#include "services/wyrles/WyrleResourcePickers.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "ui/connections/ChosenRowButton.h"
#include "models/workspace/NotionPageList.h"
#include "ui/settings/SettingsSheet.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <memory>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// These ids must match the data that serveDemo puts in the backend. The rows and names expected
// below, such as "Studio handbook" for the handbook's id, depend on them.
const QString notionPickersStudioId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString notionPickersAccountId = QStringLiteral("c0a11e55-0001-4c00-8000-000051000001");
const QString notionPickersHandbookId = QStringLiteral("9a6e5100-0001-4a00-8000-000051000002");

// Each test opens one sheet through openSheet() and finds its widgets by object name. The choosers
// take a callback for their answer, which a test stores in a local variable and reads after
// clicking Done. Loading goes through the client, so rows are waited for with pumpUntil and not
// expected at once.
class NotionPickersTest : public APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base sets up the client that the pickers are built on, so it has to run first. The
        // demo data is in place before the sign-in, which uses a user seeded there.
        APIClientFixture::SetUp();
        pickers = std::make_unique<WyrleResourcePickers>(*client);
        fake::serveDemo(backend);
        signInSeededDemoUser();
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // Deleted while the pickers, clock and announcer given to its page are still alive. If the
        // sheet is already gone the QPointer is null and this does nothing.
        delete sheet;
        pumpEvents();
    }

    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function: the
    // test body goes on after the call.
    void openSheet(SettingsSheet::Content content)
    {
        sheet = new SettingsSheet(std::move(content), &window);
        sheet->resize(620, 640);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    }

    NotionPickerServices services()
    {
        return NotionPickerServices{.pickers = *pickers, .clock = clock, .announcer = announcer};
    }

    // Row filters by type as well as by name, so a widget with the right name but another class is
    // left out. QWidget takes any kind. Hidden rows are skipped, since a list that was refilled or
    // switched off may still have them as children.
    template <typename Row>
    QList<Row *> visibleRows(const char *name) const
    {
        QList<Row *> rows;
        for (Row *row : sheet->findChildren<Row *>(u8(name))) {
            if (row->isVisibleTo(sheet))
                rows.append(row);
        }
        return rows;
    }

    // Compares the accessible name in full and gives null when no visible row has it. Look a row
    // up again after the list changes, as the old pointer may no longer be the row on screen.
    template <typename Row>
    Row *visibleRow(const char *name, const QString &text) const
    {
        for (Row *row : visibleRows<Row>(name)) {
            if (row->accessibleName() == text)
                return row;
        }
        return nullptr;
    }

    // A check box takes clicks on its box and text only, at its leading end.
    static void clickSwitch(QCheckBox &box)
    {
        // The click goes to the native window, so the point is mapped into the window's
        // coordinates first. For a box at (20, 100) that is 24 high, the local point (8, 12)
        // becomes (28, 112). The window has to be shown already, or it has no handle to click on.
        QWidget *top = box.window();
        QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, box.mapTo(top, QPoint(8, box.height() / 2)));
    }

    QPushButton *button(const char *name) const { return sheet->findChild<QPushButton *>(u8(name)); }

    std::unique_ptr<WyrleResourcePickers> pickers;
    AppTheme theme;
    RecordingAnnouncer announcer;
    QWidget window;
    QPointer<SettingsSheet> sheet;
};

TEST_F(NotionPickersTest, PagesAreFoundBySearchChosenAsATreeAndHandedBackOnDone)
{
    // Two layers of optional: the outer one tells whether onDone has run, the inner one is the
    // answer, where empty means every shared page. A single layer couldn't tell "not answered yet"
    // from "every page".
    std::optional<std::optional<QList<WyrleAppResources::NotionPage>>> answer;
    openSheet([&] {
        return new WyrlePageChooser(
            {.wyrleId = notionPickersStudioId,
                .accountId = notionPickersAccountId,
                .pages = QList<WyrleAppResources::NotionPage>{{notionPickersHandbookId, u8("Studio handbook")}},
                .onLoadFailed = {},
                .onDone = [&answer](auto pages) { answer = std::move(pages); }},
            services());
    });
    auto *everyPage = sheet->findChild<QCheckBox *>(u8("notion-every-shared-page"));
    ASSERT_TRUE(everyPage);
    EXPECT_FALSE(everyPage->isChecked());
    // Seven rows is the whole tree, with the pages inside other pages listed as well.
    ASSERT_TRUE(pumpUntil([&] { return visibleRows<ChosenRowButton>("notion-page-row").size() == 7; }));

    // The handbook is chosen: the pages inside it, at any depth, come along.
    ChosenRowButton *firstWeek = visibleRow<ChosenRowButton>("notion-page-row", u8("First week"));
    ASSERT_TRUE(firstWeek);
    EXPECT_FALSE(firstWeek->isEnabled());
    EXPECT_EQ(firstWeek->accessibleDescription(), u8("Included with the page it's in"));
    ChosenRowButton *handbook = visibleRow<ChosenRowButton>("notion-page-row", u8("Studio handbook"));
    // More than 31 further in, so at least 32: with the handbook's margin at 12, First week has to
    // start at 44 or beyond. This is what makes the list read as a tree.
    EXPECT_GT(firstWeek->layout()->contentsMargins().left(), handbook->layout()->contentsMargins().left() + 31);
    grabAndSave(*sheet, u8("notion-page-chooser"));

    clickThroughWindow(*visibleRow<ChosenRowButton>("notion-page-row", u8("Release notes")));
    auto *search = sheet->findChild<QLineEdit *>(u8("notion-page-search"));
    QTest::keyClicks(search, u8("sync"));
    // The test clock moves only when told to, so the pause between typing and searching has to be
    // stepped over by hand. Without this the search wouldn't start and the wait below would time
    // out.
    clock.advance(std::chrono::milliseconds(300));
    ASSERT_TRUE(pumpUntil([&] { return visibleRows<ChosenRowButton>("notion-page-row").size() == 3; }));
    // The search lists only "Weekly sync"; the two chosen pages stand under "Chosen".
    EXPECT_TRUE(visibleRow<ChosenRowButton>("notion-page-row", u8("Weekly sync")));
    EXPECT_TRUE(visibleRow<ChosenRowButton>("notion-page-row", u8("Release notes"))->isChosen());
    grabAndSave(*sheet, u8("notion-page-chooser-search"));

    clickThroughWindow(*button("resource-chooser-done"));
    ASSERT_TRUE(answer);
    // The answer holds both chosen pages though neither matches "sync": a search narrows what is
    // listed, not what is chosen. The page chosen at the start comes first. Pages that came along
    // with the handbook aren't listed by themselves.
    EXPECT_EQ(*answer,
        (QList<WyrleAppResources::NotionPage>{{notionPickersHandbookId, u8("Studio handbook")},
            {u8("9a6e5100-0001-4a00-8000-000056040004"), u8("Release notes")}}));
}

TEST_F(NotionPickersTest, EverySharedPageHidesTheListAndAnswersNothingChosen)
{
    std::optional<std::optional<QList<WyrleAppResources::NotionPage>>> answer;
    openSheet([&] {
        return new WyrlePageChooser({.wyrleId = notionPickersStudioId,
                                        .accountId = notionPickersAccountId,
                                        .pages = std::nullopt,
                                        .onLoadFailed = {},
                                        .onDone = [&answer](auto pages) { answer = std::move(pages); }},
            services());
    });
    auto *everyPage = sheet->findChild<QCheckBox *>(u8("notion-every-shared-page"));
    EXPECT_TRUE(everyPage->isChecked());
    // Events are pumped first, so that rows wrongly added by a late load would be there to be
    // seen.
    pumpEvents();
    EXPECT_TRUE(visibleRows<ChosenRowButton>("notion-page-row").isEmpty());
    clickSwitch(*everyPage);
    ASSERT_TRUE(pumpUntil([&] { return visibleRows<ChosenRowButton>("notion-page-row").size() == 7; }));
    // Switching back on drops the list again, and Done must then hand back an empty optional, not
    // the pages that were on show.
    clickSwitch(*everyPage);
    clickThroughWindow(*button("resource-chooser-done"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
}

TEST_F(NotionPickersTest, ASearchRefusedForAnotherAccountShowsTryAgainAndReportsIt)
{
    int reported = 0;
    openSheet([&] {
        return new WyrlePageChooser({.wyrleId = notionPickersStudioId,
                                        .accountId = u8("someone-else"),
                                        .pages = QList<WyrleAppResources::NotionPage>{},
                                        .onLoadFailed = [&reported]() -> QCoro::Task<void> {
                                            ++reported;
                                            co_return;
                                        },
                                        .onDone = {}},
            services());
    });
    ASSERT_TRUE(pumpUntil([&] { return !visibleRows<QWidget>("notion-load-failure").isEmpty(); }));
    EXPECT_EQ(reported, 1);
    grabAndSave(*sheet, u8("notion-page-chooser-failed"));
    // The account is still the wrong one, so the retry fails as well. A second report shows that
    // the button really loads again and that each failure is reported, not just the first.
    clickThroughWindow(*visibleRows<QPushButton>("notion-load-retry").constFirst());
    ASSERT_TRUE(pumpUntil([&] { return reported == 2; }));
}

TEST_F(NotionPickersTest, TaskDatabasesAreAddedAtOnceOrAfterTheirColumnsAreMatched)
{
    std::optional<QList<WyrleAppResources::NotionTaskDatabase>> answer;
    openSheet([&] {
        return new WyrleTaskDatabaseChooser({.wyrleId = notionPickersStudioId,
                                                .accountId = notionPickersAccountId,
                                                .chosen = {},
                                                .onDone = [&answer](auto databases) { answer = std::move(databases); }},
            services());
    });
    ASSERT_TRUE(pumpUntil([&] { return visibleRows<QPushButton>("notion-database-row").size() == 2; }));
    // This database needs no questions answered: one click adds it and announces it.
    clickThroughWindow(*visibleRow<QPushButton>("notion-database-row", u8("Studio tasks")));
    EXPECT_EQ(announcer.texts().last(), u8("Added Studio tasks"));
    EXPECT_EQ(visibleRows<ChosenRowButton>("notion-chosen-database").size(), 1);

    clickThroughWindow(*visibleRow<QPushButton>("notion-database-row", u8("Launch plan")));
    auto *assignee = sheet->findChild<QComboBox *>(u8("notion-column-assignee"));
    ASSERT_TRUE(assignee);
    EXPECT_EQ(assignee->currentText(), u8("Choose…"));
    // The status column was matched without help, to "Stage", while the assignee is left open.
    // Until that is settled neither the database can be added nor the chooser finished, so a half
    // matched database can't end up in the answer.
    EXPECT_EQ(sheet->findChild<QComboBox *>(u8("notion-column-status"))->currentText(), u8("Stage"));
    EXPECT_FALSE(button("notion-mapping-add")->isEnabled());
    EXPECT_FALSE(button("resource-chooser-done")->isEnabled());
    grabAndSave(*sheet, u8("notion-database-chooser-columns"));

    assignee->setCurrentIndex(2);
    // setCurrentIndex doesn't emit activated, which Qt keeps for a choice made by the user. The
    // signal is sent by hand so that the chooser takes this as a pick.
    Q_EMIT assignee->activated(2);
    auto *due = sheet->findChild<QComboBox *>(u8("notion-column-due"));
    due->setCurrentIndex(2);
    Q_EMIT due->activated(2);
    ASSERT_TRUE(button("notion-mapping-add")->isEnabled());
    clickThroughWindow(*button("notion-mapping-add"));
    pumpEvents();
    EXPECT_EQ(visibleRows<ChosenRowButton>("notion-chosen-database").size(), 2);
    grabAndSave(*sheet, u8("notion-database-chooser"));

    clickThroughWindow(*button("resource-chooser-done"));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 2);
    // Databases are handed back in the order they were added, so Launch plan is second. Its
    // assignee and due ids come from the entries picked at index 2, and its status id from the
    // column matched beforehand.
    EXPECT_EQ(answer->at(1),
        (WyrleAppResources::NotionTaskDatabase{.id = u8("9a6e5100-0001-4a00-8000-000056040102"),
            .name = u8("Launch plan"),
            .assignee = u8("9a6e5100-0001-4a00-8000-000056040122"),
            .status = u8("9a6e5100-0001-4a00-8000-000056040123"),
            .due = u8("9a6e5100-0001-4a00-8000-000056040125")}));
}

TEST_F(NotionPickersTest, SharedPagesShowTheTreeWithTheCallersAccessory)
{
    // A QPointer, since the page lives in the sheet and is deleted with it.
    QPointer<NotionSharedPages> pages;
    openSheet([&] {
        pages = new NotionSharedPages(
            notionPickersStudioId, notionPickersAccountId, {},
            [](const NotionPageChoice &page) {
                auto *save = new QPushButton(u8("Save"));
                save->setObjectName(u8("accessory-") + page.id);
                return save;
            },
            *pickers);
        return pages.data();
    });
    ASSERT_TRUE(pumpUntil([&] { return visibleRows<QWidget>("notion-shared-page").size() == 7; }));
    EXPECT_TRUE(sheet->findChild<QPushButton *>(u8("accessory-") + notionPickersHandbookId));
    grabAndSave(*sheet, u8("notion-shared-pages"));

    // Changing the account must start a new load. It fails for this one, and the rows of the
    // former account have to go, so that its pages aren't shown under another.
    pages->setAccountId(u8("someone-else"));
    ASSERT_TRUE(pumpUntil([&] { return !visibleRows<QWidget>("notion-load-failure").isEmpty(); }));
    EXPECT_TRUE(visibleRows<QWidget>("notion-shared-page").isEmpty());
}

} // namespace
} // namespace quorell::test
