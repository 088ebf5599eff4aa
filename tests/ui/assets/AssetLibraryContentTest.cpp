// The library's asset area over the real page model against the fake
// backend: the Filter and Sort menus and what they reload, the status line,
// the empty states and their Clear buttons, the context menu, the grid's
// selection and focus, and the open asset's content.

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/assets/AssetLibraryPageFixture.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetGridCard.h"
#include "ui/assets/AssetLibraryContent.h"
#include "ui/assets/AssetLibraryGrid.h"
#include "ui/assets/AssetLibraryMenus.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

using namespace quorell;
using namespace quorell::test;

namespace {

// Runs the library's asset area on a page model whose backend answers with canned listings, and
// checks both the texts in the widgets and the requests that were sent. A test shows the content,
// fills a menu or sets a value on the library, and calls settle() so that the resulting reload
// ends; pumpEvents() then lets the widgets catch up before they are read. Texts are looked up
// through shows() and button(), requests through lastListingQuery() and listingCount(). The last
// test builds the open asset's content on the same page and swaps the listing beneath it.
QAction *contentTestAction(QMenu &menu, const QString &text)
{
    for (QAction *action : menu.actions()) {
        // A menu's headings are separators that carry text; skipping them keeps a heading from
        // being taken for a choice of the same name.
        if (action->text() == text && !action->isSeparator())
            return action;
    }
    return nullptr;
}

// Lists the rows in menu order, with a dash before each heading, so one list comparison covers
// both the grouping and the order: a heading Type reads "— Type".
QStringList contentTestRows(QMenu &menu)
{
    QStringList rows;
    for (QAction *action : menu.actions())
        rows.append(action->isSeparator() ? QStringLiteral("— ") + action->text() : action->text());
    return rows;
}

} // namespace

class AssetLibraryContentTest : public AssetLibraryPageTest
{
protected:
    void SetUp() override
    {
        AssetLibraryPageTest::SetUp();
        // A standing reply for the listing, in force until a test sets another: one proposal and
        // two other assets, of which Budget is approved.
        listing->always(fake::Reply::json(QJsonArray{assetPageProposed(u"p1"_qs, u"Launch checklist"_qs, u"pr-1"_qs),
            assetPageAsset(u"a1"_qs, u"Plan"_qs), assetPageAsset(u"a2"_qs, u"Budget"_qs, u"approved"_qs)}));
    }
    void TearDown() override
    {
        // The content was built on the base fixture's page, so it has to go before the base takes
        // that down.
        content.reset();
        AssetLibraryPageTest::TearDown();
    }

    // Opens the page and puts its content in a window of its own. The exposure is checked with
    // EXPECT because ASSERT returns without a value, which a method returning a reference does not
    // allow.
    AssetLibraryContent &showContent()
    {
        AssetLibraryPageModel &shown = showPage();
        content = std::make_unique<AssetLibraryContent>(shown, clock, test::plainAssetCardViews().thumbnail);
        content->resize(820, 560);
        content->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(content.get()));
        pumpEvents();
        return *content;
    }

    // A text a person sees in the content.
    bool shows(const QString &text) const
    {
        for (const QLabel *label : content->findChildren<QLabel *>()) {
            // isVisibleTo looks at hidden flags up to the content, so a text left in a hidden
            // label does not count as shown.
            if (label->isVisibleTo(content.get()) && label->text() == text)
                return true;
        }
        for (const QAbstractButton *button : content->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(content.get()) && button->text() == text)
                return true;
        }
        return false;
    }
    // Null when no visible button has exactly this text, so "Clear" never matches "Clear Search
    // and Filters"; tests use the null to show that a button is absent.
    QAbstractButton *button(const QString &text) const
    {
        for (QAbstractButton *each : content->findChildren<QAbstractButton *>()) {
            if (each->isVisibleTo(content.get()) && each->text() == text)
                return each;
        }
        return nullptr;
    }
    // Empty both for a request without a query and when no request was sent, so an expected empty
    // query means something only after one with filters, or beside a count.
    QByteArray lastListingQuery() const
    {
        const QList<fake::Request> sent = backend.requests("GET", "/api/v1/wyrles/w1/assets");
        return sent.isEmpty() ? QByteArray() : sent.last().query();
    }
    qsizetype listingCount() const { return backend.requests("GET", "/api/v1/wyrles/w1/assets").size(); }
    // Triggers the entry and waits for the reload. A failed ASSERT ends this method but not the
    // test that called it. A disabled action would ignore trigger(), hence the check before it.
    void choose(QMenu &menu, const QString &text)
    {
        QAction *action = contentTestAction(menu, text);
        ASSERT_TRUE(action) << text.toStdString();
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        settle();
    }
    AssetGridCard *card(const QString &assetId) const
    {
        for (AssetGridCard *each : content->findChildren<AssetGridCard *>()) {
            if (each->isVisible() && each->assetId() == assetId)
                return each;
        }
        return nullptr;
    }

    AppTheme theme;
    std::unique_ptr<AssetLibraryContent> content;
};

TEST_F(AssetLibraryContentTest, EachFilterChoiceReloadsAndTheSummaryClearsThemButNotTheSearch)
{
    showContent();
    EXPECT_TRUE(shows(u"Search runs on this device. It reads titles, descriptions, file names, and text files, and "
                      u"Quorell never sees what you search for."_qs));
    EXPECT_FALSE(button(u"Clear"_qs));

    QMenu menu;
    // The menu takes its checks and enabled entries from the page as it is filled, so it is filled
    // again after choices have changed the page.
    fillAssetLibraryFilterMenu(menu, *page);
    EXPECT_EQ(contentTestRows(menu).mid(0, 3), (QStringList{u"— Type"_qs, u"All Types"_qs, u"Image"_qs}));
    const qsizetype before = listingCount();
    choose(menu, u"Chart"_qs);
    EXPECT_EQ(listingCount(), before + 1);
    EXPECT_EQ(lastListingQuery(), "type=chart");
    pumpEvents();
    EXPECT_TRUE(shows(u"Showing Chart"_qs));

    // A status switches Show Archived off without changing it.
    fillAssetLibraryFilterMenu(menu, *page);
    choose(menu, u"Show Archived"_qs);
    EXPECT_EQ(lastListingQuery(), "type=chart&include_archived=true");
    fillAssetLibraryFilterMenu(menu, *page);
    choose(menu, u"Approved"_qs);
    // A status takes include_archived out of the request while the library still remembers it: the
    // entry below is disabled but checked, and choosing All Statuses brings include_archived=true
    // back without a further choice.
    EXPECT_EQ(lastListingQuery(), "type=chart&status=approved");
    fillAssetLibraryFilterMenu(menu, *page);
    QAction *archived = contentTestAction(menu, u"Show Archived"_qs);
    ASSERT_TRUE(archived);
    EXPECT_FALSE(archived->isEnabled());
    EXPECT_TRUE(archived->isChecked());
    pumpEvents();
    EXPECT_TRUE(shows(u"Showing Chart, Approved"_qs));
    choose(menu, u"All Statuses"_qs);
    EXPECT_EQ(lastListingQuery(), "type=chart&include_archived=true");

    // Set so that Clear can be seen to leave it: afterwards the query is empty and Show Archived
    // is off, but "plan" remains.
    page->library().setSearchText(u"plan"_qs);
    pumpEvents();
    QAbstractButton *clear = button(u"Clear"_qs);
    ASSERT_TRUE(clear);
    clear->click();
    settle();
    EXPECT_EQ(lastListingQuery(), "");
    EXPECT_EQ(page->library().searchText(), u"plan"_qs);
    EXPECT_FALSE(page->library().showsArchived());
    page->library().cancelSearchReading();
}

TEST_F(AssetLibraryContentTest, NothingMatchingOffersToClearSearchAndFiltersAndAnEmptyWyrleSaysSo)
{
    showContent();
    page->library().setTypeFilter(AssetType{u"deck"_qs});
    page->library().setSearchText(u"zebra"_qs);
    pumpEvents();
    EXPECT_TRUE(shows(u"No Matching Assets"_qs));
    EXPECT_FALSE(shows(u"No Assets Yet"_qs));
    grabAndSave(*content, u"asset-library-no-match"_qs);
    QAbstractButton *clear = button(u"Clear Search and Filters"_qs);
    ASSERT_TRUE(clear);
    const qsizetype before = listingCount();
    clear->click();
    settle();
    // The filter and the search go in one step: exactly one more request, not one for each.
    EXPECT_EQ(listingCount(), before + 1);
    EXPECT_EQ(page->library().searchText(), QString());
    EXPECT_EQ(page->library().typeFilter(), std::nullopt);
    pumpEvents();
    EXPECT_FALSE(shows(u"No Matching Assets"_qs));

    listing->always(fake::Reply::json(QJsonArray()));
    page->reloadLibrary();
    settle();
    pumpEvents();
    EXPECT_TRUE(shows(u"No Assets Yet"_qs));
    EXPECT_FALSE(button(u"Clear Search and Filters"_qs));
}

TEST_F(AssetLibraryContentTest, FailureLinesReplaceTheNoteAndTheSummary)
{
    showContent();
    // The filter would put "Showing Report" and its Clear button in the status line, so their
    // absence shows that the failure takes precedence.
    page->library().setTypeFilter(AssetType{u"report"_qs});
    page->library().setActionErrorMessage(u"Couldn't archive Plan. Offline."_qs);
    pumpEvents();
    EXPECT_TRUE(shows(u"Couldn't archive Plan. Offline."_qs));
    EXPECT_FALSE(shows(u"Showing Report"_qs));
    EXPECT_FALSE(button(u"Clear"_qs));
    EXPECT_FALSE(shows(u"Search runs on this device. It reads titles, descriptions, file names, and text files, and "
                       u"Quorell never sees what you search for."_qs));
    grabAndSave(*content, u"asset-library-failure-line"_qs);
}

TEST_F(AssetLibraryContentTest, TheSortMenuChoosesOneComparatorAndNamesItsOrders)
{
    showContent();
    QMenu menu;
    fillAssetLibrarySortMenu(menu, page->library());
    EXPECT_EQ(contentTestRows(menu),
        (QStringList{u"— Sort By"_qs, u"Asset"_qs, u"Type"_qs, u"Made By"_qs, u"Status"_qs, u"Updated"_qs,
            u"— Order"_qs, u"Oldest First"_qs, u"Newest First"_qs}));
    EXPECT_TRUE(contentTestAction(menu, u"Newest First"_qs)->isChecked());
    choose(menu, u"Type"_qs);
    // Choosing a field replaces the descriptor and keeps the direction: newest first is
    // descending, so Type starts descending and its checked order reads Z to A.
    EXPECT_EQ(page->library().sortOrder(),
        (QList<AssetSortDescriptor>{{AssetSortField::type, SortDirection::descending}}));
    fillAssetLibrarySortMenu(menu, page->library());
    EXPECT_TRUE(contentTestAction(menu, u"Type"_qs)->isChecked());
    EXPECT_TRUE(contentTestAction(menu, u"Z to A"_qs)->isChecked());
    choose(menu, u"A to Z"_qs);
    EXPECT_EQ(page->library().sortOrder(),
        (QList<AssetSortDescriptor>{{AssetSortField::type, SortDirection::ascending}}));
}

TEST_F(AssetLibraryContentTest, CardsSelectOnAClickFollowTheFocusAndOpenOnReturn)
{
    showContent();
    page->library().setLayout(AssetLibraryLayout::grid);
    pumpEvents();
    AssetGridCard *plan = card(u"a1"_qs);
    ASSERT_TRUE(plan);
    // The click goes to the window at the card's mapped position, so Qt finds the widget under it
    // as for a real mouse.
    QTest::mouseClick(content->windowHandle(), Qt::LeftButton, {}, plan->mapTo(content.get(), plan->rect().center()));
    EXPECT_EQ(page->library().selectedAssetId(), u"a1"_qs);
    EXPECT_EQ(page->focusedCardId(), u"a1"_qs);

    // The proposal comes first, then the others newest first; the arrow goes back to it.
    QTest::keyClick(content->windowHandle(), Qt::Key_Left);
    pumpEvents();
    EXPECT_EQ(page->focusedCardId(), u"p1"_qs);
    EXPECT_EQ(page->library().selectedAssetId(), u"p1"_qs) << "the selection follows the keyboard's focus";
    QTest::keyClick(content->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(page->openAssetId(), u"p1"_qs);
    EXPECT_EQ(page->library().selectedAssetId(), u"p1"_qs);

    // A search that hides the selected card leaves the selection as it was.
    page->library().setSearchText(u"Budget"_qs);
    pumpEvents();
    EXPECT_FALSE(card(u"p1"_qs));
    EXPECT_EQ(page->library().selectedAssetId(), u"p1"_qs);
    page->library().cancelSearchReading();

    page->library().setLayout(AssetLibraryLayout::list);
    page->library().setLayout(AssetLibraryLayout::grid);
    EXPECT_EQ(page->library().selectedAssetId(), u"p1"_qs) << "a switch of layout keeps the selection";
    grabAndSave(*content, u"asset-library-grid"_qs);
}

TEST_F(AssetLibraryContentTest, AnAssetsMenuListsItsLibraryActionsInTheirOwnOrder)
{
    listing->always(fake::Reply::json(QJsonArray{assetPageProposed(u"p1"_qs, u"Launch checklist"_qs, u"pr-1"_qs)}));
    showContent();
    page->library().setLayout(AssetLibraryLayout::grid);
    pumpEvents();
    AssetGridCard *checklist = card(u"p1"_qs);
    ASSERT_TRUE(checklist);
    QContextMenuEvent event(QContextMenuEvent::Mouse, checklist->rect().center(),
        checklist->mapToGlobal(checklist->rect().center()));
    // sendEvent returns with the menu still open, so it can be picked up as the active popup; this
    // works only while the menu is opened without blocking.
    QCoreApplication::sendEvent(checklist, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    QStringList rows = contentTestRows(*menu);
    menu->close();
    pumpEvents();
    // The library actions the asset offers, in the menu's own order.
    const QStringList library{u"Copy Reference"_qs, u"Copy Reference for an Agent\u2026"_qs, u"Archive"_qs,
        u"Delete Proposal\u2026"_qs};
    QStringList shown;
    for (const QString &row : rows) {
        if (library.contains(row))
            shown.append(row);
    }
    EXPECT_FALSE(shown.isEmpty());
    // The expected list is cut down to the entries actually shown, so this checks their order and
    // not their presence: Copy Reference and Archive alone would pass, Archive before Copy
    // Reference would not. Two empty lists would also be equal, which the check before rules out.
    QStringList ordered = library;
    ordered.removeIf([&](const QString &row) { return !shown.contains(row); });
    EXPECT_EQ(shown, ordered) << rows.join(u" | "_qs).toStdString();
    EXPECT_FALSE(rows.contains(u"Approve"_qs)) << "status changes never appear in this menu";
}

TEST_F(AssetLibraryContentTest, TheOpenAssetTurnsIntoWordThatItIsGoneAndBackWhenItReturns)
{
    showContent();
    // Gives back the view it is handed when that already shows the asset and builds a new one
    // otherwise; it does not delete the old view, which is left to the caller.
    const AssetLibraryDetailPane detailPane = [this](AssetDetailView *shown, const Asset &asset, QWidget *parent) {
        if (shown && shown->assetId() == asset.id)
            return shown;
        return new AssetDetailView(
            {.pane =
                    {.service = *service, .bus = bus, .announcer = announcer, .clock = clock, .accountId = u"uid-1"_qs},
                .views = test::plainAssetCardViews()},
            assetLibraryDetailInputs(*page, sendApps, asset, AssetDetailStyle::full), parent);
    };
    std::unique_ptr<QWidget> modal(makeAssetLibraryOpenAssetContent(*page, detailPane, nullptr));
    modal->resize(640, 600);
    modal->show();
    page->setOpenAssetId(u"a1"_qs);
    pumpEvents();
    const auto showsDetail = [&] {
        const QWidget *detail = modal->findChild<QWidget *>(u"AssetDetailView"_qs);
        return detail && detail->isVisibleTo(modal.get());
    };
    const auto showsGone = [&] {
        for (const QLabel *label : modal->findChildren<QLabel *>()) {
            if (label->isVisibleTo(modal.get()) && label->text() == u"This asset is no longer here"_qs)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(showsDetail());
    EXPECT_FALSE(showsGone());

    // The open id is still a1, but the new listing lacks it. That alone must turn the detail into
    // the message, and the next listing with a1 must bring it back without the id being set again.
    listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a2"_qs, u"Budget"_qs)}));
    page->reloadLibrary();
    settle();
    EXPECT_TRUE(showsGone());
    EXPECT_FALSE(showsDetail());
    grabAndSave(*modal, u"asset-library-open-gone"_qs);

    listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs)}));
    page->reloadLibrary();
    settle();
    EXPECT_TRUE(showsDetail());
    EXPECT_FALSE(showsGone());
    page->setOpenAssetId(std::nullopt);
    modal.reset();
}
