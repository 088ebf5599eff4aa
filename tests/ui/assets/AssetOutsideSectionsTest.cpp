// The Shared Outside and Sent To sections of a shown detail pane over held
// replies: nothing while nothing is listed, the error with "Try Again", the
// rows and what their controls start through the pane, and the brief page's
// blocks over the same model.

#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetSentToSection.h"
#include "ui/assets/AssetSharedOutsideSection.h"

#include "base/notify/NotificationBus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/settings/SettingsForm.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorell;
using namespace quorell::test;

namespace {

// Fixed noon UTC that the fixture gives its clock and that the helpers below date their rows from,
// so ages and expiries come out the same on whatever day the tests run. A link then expires on 22
// March at 12:00, and a copy was made on 15 March at 09:00.
const QDateTime outsideSectionsNow(QDate(2027, 3, 15), QTime(12, 0), Qt::UTC);

// sourceChanged has three states, and the tests lean on each: true and nullopt give the row its
// "asset-share-current-" button, false leaves that button out.
AssetExternalShare outsideSectionsLink(const QString &id, std::optional<bool> sourceChanged)
{
    AssetExternalShare share;
    share.id = id;
    share.expiresAt = outsideSectionsNow.addDays(7);
    share.fileCount = 2;
    share.createdByYou = true;
    share.canRevoke = true;
    share.sourceChanged = sourceChanged;
    return share;
}

// The id also ends the URL, so two copies in one app still open different pages. The app decides
// whether the row can offer to send again.
AssetAppExport outsideSectionsCopy(const QString &id, AssetAppExport::App app)
{
    AssetAppExport copy;
    copy.id = id;
    copy.app = app;
    copy.externalURL = QUrl(u"https://www.notion.so/"_qs + id);
    copy.createdAt = outsideSectionsNow.addSecs(-3 * 3600);
    copy.createdByName = u"Dana"_qs;
    return copy;
}

// Fixture around one shown pane whose service holds each listing until the test answers it, so a
// test can look at the state before, between and after replies.
class AssetOutsideSectionsTest : public ::testing::Test
{
protected:
    AssetOutsideSectionsTest() { clock.setNow(outsideSectionsNow); }

    void TearDown() override
    {
        // The window goes first, while the service, bus, announcer and clock its view was given
        // still exist. Replies still held are failed after that, and the last pump lets the work
        // waiting on them end before the fixture's members are destroyed.
        delete window;
        // Reloads the pane's notices start run on the next turns of the loop.
        pumpEvents();
        service.failAllHeld();
        pumpEvents();
    }

    // The primary actions decide which rows can send again: the default offers a link and Notion
    // but not Slack. Call this once per test, because TearDown deletes only the window stored
    // last. The returned view belongs to that window.
    AssetDetailView &showPane(QList<AssetAction> primary = {AssetAction::sendTo(AssetSendDestination::link),
                                  AssetAction::sendTo(AssetSendDestination::notion)})
    {
        Asset asset;
        asset.id = u"a1"_qs;
        asset.title = u"Launch plan"_qs;
        AssetDetailInputs inputs;
        inputs.asset = asset;
        inputs.primaryActions = std::move(primary);
        // Stands in for really performing an action: it notes the id and reports success, so a
        // test can read from performed what the rows started and in which order.
        inputs.onAction = [this](AssetAction action) -> QCoro::Task<bool> {
            performed.append(action.id());
            co_return true;
        };
        window = new QWidget;
        window->resize(560, 900);
        auto *layout = new QVBoxLayout(window);
        auto *view = new AssetDetailView(AssetDetailView::Services{.pane = {.service = service,
                                                                       .bus = bus,
                                                                       .announcer = announcer,
                                                                       .clock = clock,
                                                                       .accountId = u"u1"_qs},
                                             .views = test::plainAssetCardViews()},
            std::move(inputs), window);
        layout->addWidget(view);
        window->show();
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and this
        // method has to return the view. The isVisible() checks in the tests need the window to be
        // really shown.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *view;
    }

    // Answers the pane's load: no files or relations, then the links and copies.
    void answerLoad(const QList<AssetExternalShare> &shares, const QList<AssetAppExport> &copies,
        bool sharesFail = false, bool copiesFail = false)
    {
        // Each wait comes before a last() call, which needs a non-empty list. The links are waited
        // for only after the files and relations are answered, and the copies only after the
        // links, so a load held at one step is not expected to have reached the next.
        ASSERT_TRUE(pumpUntil([&] { return !service.fileListings.isEmpty(); }));
        service.fileListings.last().reply.finish({});
        service.relationListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return !service.shareListings.isEmpty(); }));
        // With a fail flag set, the list passed for that section is ignored.
        if (sharesFail)
            service.shareListings.last().reply.fail(std::make_exception_ptr(SampleError()));
        else
            service.shareListings.last().reply.finish(shares);
        ASSERT_TRUE(pumpUntil([&] { return !service.exportListings.isEmpty(); }));
        if (copiesFail)
            service.exportListings.last().reply.fail(std::make_exception_ptr(SampleError()));
        else
            service.exportListings.last().reply.finish(copies);
        // Lets the replies reach the widgets, so callers can check them straight away.
        pumpEvents();
    }

    // Searches the whole tree under the window and gives null when nothing has that name, which
    // the tests use to tell that a row or control is not there.
    QWidget *named(const QString &name) const { return window->findChild<QWidget *>(name); }
    QAbstractButton *button(const QString &name) const { return window->findChild<QAbstractButton *>(name); }
    // The labels shown, top to bottom.
    static QStringList texts(const QWidget &widget)
    {
        // Visibility is asked relative to the given widget, so the result does not depend on
        // whether that widget is itself on screen. Only QLabels count, so button texts such as
        // "Try Again" do not appear.
        QList<const QLabel *> labels;
        for (const QLabel *label : widget.findChildren<QLabel *>())
            if (label->isVisibleTo(&widget) && !label->text().isEmpty())
                labels.append(label);
        // findChildren follows the object tree, not the layout, so labels are ordered by their
        // height in the shared widget's coordinates. The stable sort keeps labels at the same
        // height in tree order.
        std::stable_sort(labels.begin(), labels.end(), [&widget](const QLabel *a, const QLabel *b) {
            return a->mapTo(&widget, QPoint()).y() < b->mapTo(&widget, QPoint()).y();
        });
        QStringList shown;
        for (const QLabel *label : labels)
            shown.append(label->text());
        return shown;
    }

    AppTheme theme;
    HeldLibraryService service;
    NotificationBus bus;
    RecordingAnnouncer announcer;
    FakeClock clock;
    // Owned by the fixture and deleted in TearDown. The pane and the widgets found by name live
    // under it.
    QWidget *window = nullptr;
    QStringList performed;
};

} // namespace

TEST_F(AssetOutsideSectionsTest, NothingListedShowsNeitherSectionNotEvenItsHeader)
{
    showPane();
    // Both sections exist from the start and are only hidden, so named() finds them here and the
    // check is on their visibility.
    EXPECT_FALSE(named(u"asset-shared-outside"_qs)->isVisible()) << "nothing while the first load runs";
    EXPECT_FALSE(named(u"asset-sent-to"_qs)->isVisible());
    answerLoad({}, {});
    EXPECT_FALSE(named(u"asset-shared-outside"_qs)->isVisible());
    EXPECT_FALSE(named(u"asset-sent-to"_qs)->isVisible());
}

TEST_F(AssetOutsideSectionsTest, AFailedListingShowsItsErrorWithTryAgainUnderTheHeaderAndFooter)
{
    showPane();
    answerLoad({}, {}, true, true);
    QWidget *links = named(u"asset-shared-outside"_qs);
    QWidget *copies = named(u"asset-sent-to"_qs);
    ASSERT_TRUE(links->isVisible());
    ASSERT_TRUE(copies->isVisible());
    // The whole list is compared, which fixes the order too: header, then error, then footer, with
    // no row between them.
    EXPECT_EQ(texts(*links),
        (QStringList{u"Shared Outside Quorell"_qs, u"Couldn't load this asset's links."_qs,
            u"Each link opens a copy made when it was shared, marked out of date once the "
            u"asset's files change. Revoking stops new views at once; copies people "
            u"downloaded stay with them."_qs}));
    EXPECT_EQ(texts(*copies),
        (QStringList{u"Sent To"_qs, u"Couldn't load where this asset was sent."_qs,
            u"Each copy was made when it was sent, marked out of date once the asset's "
            u"files change. Changes made in the app don't come back here; remove a copy "
            u"in the app."_qs}));
    saveGrab(*window, u"AssetOutsideSectionsErrors"_qs);

    // "Try Again" reloads each list; a good answer clears the error and shows the rows.
    const qsizetype shareLoads = service.shareListings.size();
    // The button is found by its text within this section, as the other section has a "Try Again"
    // of its own. Were none found, no reload would start and the wait below would fail.
    for (QAbstractButton *retry : links->findChildren<QAbstractButton *>())
        if (retry->text() == u"Try Again")
            clickThroughWindow(*retry);
    // Compares with the count before the click, because the listing that failed is still in the
    // list and a check for non-empty would pass at once.
    ASSERT_TRUE(pumpUntil([&] { return service.shareListings.size() == shareLoads + 1; }));
    service.shareListings.last().reply.finish({outsideSectionsLink(u"s1"_qs, false)});
    pumpEvents();
    EXPECT_FALSE(texts(*links).contains(u"Couldn't load this asset's links."_qs));
    EXPECT_NE(button(u"asset-share-revoke-s1"_qs), nullptr);

    // Counted only now, so the first section's retry cannot be mistaken for this one. The reload
    // it starts is left unanswered, and TearDown fails it.
    const qsizetype copyLoads = service.exportListings.size();
    for (QAbstractButton *retry : copies->findChildren<QAbstractButton *>())
        if (retry->text() == u"Try Again")
            clickThroughWindow(*retry);
    ASSERT_TRUE(pumpUntil([&] { return service.exportListings.size() == copyLoads + 1; }));
}

TEST_F(AssetOutsideSectionsTest, RowsStartTheirActionsThroughThePane)
{
    showPane();
    // s1 is out of date and s2 still matches. e1 and e3 are both in Notion, which the pane can
    // send to, while e2 is in Slack, which it cannot.
    answerLoad({outsideSectionsLink(u"s1"_qs, true), outsideSectionsLink(u"s2"_qs, false)},
        {outsideSectionsCopy(u"e1"_qs, AssetAppExport::App::notion),
            outsideSectionsCopy(u"e2"_qs, AssetAppExport::App::slack),
            outsideSectionsCopy(u"e3"_qs, AssetAppExport::App::notion)});
    saveGrab(*window, u"AssetOutsideSectionsRows"_qs);
    EXPECT_NE(button(u"asset-share-current-s1"_qs), nullptr);
    EXPECT_EQ(button(u"asset-share-current-s2"_qs), nullptr) << "a link that still matches";
    EXPECT_NE(button(u"asset-sent-to-resend-e1"_qs), nullptr);
    EXPECT_EQ(button(u"asset-sent-to-resend-e2"_qs), nullptr) << "no send to Slack is offered";
    EXPECT_NE(button(u"asset-sent-to-open-e2"_qs), nullptr);
    // Two copies in one app are two rows of their own.
    EXPECT_NE(button(u"asset-sent-to-resend-e3"_qs), nullptr);
    EXPECT_NE(button(u"asset-sent-to-open-e3"_qs), button(u"asset-sent-to-open-e1"_qs));

    clickThroughWindow(*button(u"asset-share-current-s1"_qs));
    clickThroughWindow(*button(u"asset-sent-to-resend-e1"_qs));
    // The actions are coroutines started by the clicks, so the test waits for both before it
    // compares them. The ids show that the rows run the pane's own link and Notion sends.
    ASSERT_TRUE(pumpUntil([&] { return performed.size() == 2; }));
    EXPECT_EQ(performed, (QStringList{u"sendTo.link"_qs, u"sendTo.notion"_qs}));
}

TEST_F(AssetOutsideSectionsTest, RevokeAsksThePaneAndCannotBePressedAgainWhileItRuns)
{
    AssetDetailView &view = showPane();
    answerLoad({outsideSectionsLink(u"s1"_qs, true)}, {});
    clickThroughWindow(*button(u"asset-share-revoke-s1"_qs));
    // The click on the row only asks: the model now holds the link to be confirmed, and the
    // service hears of it after the confirmation's own button is pressed.
    ASSERT_TRUE(view.model().shareToRevoke().has_value());
    EXPECT_EQ(view.model().shareToRevoke()->id, u"s1"_qs);

    auto *box = window->findChild<QMessageBox *>(u"asset-share-revoke-confirmation"_qs);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    clickThroughWindow(*box->findChild<QAbstractButton *>(u"asset-share-revoke-confirm"_qs));
    ASSERT_TRUE(pumpUntil([&] { return !service.revocations.isEmpty(); }));
    // The key joins the link's id with the account id that showPane() gave the pane.
    EXPECT_EQ(service.revocations.last().key, u"s1@u1"_qs);
    ASSERT_NE(button(u"asset-share-revoke-s1"_qs), nullptr);
    // The reply is still held here, so the row is there but its button is disabled, which keeps a
    // second press from sending a second revocation.
    EXPECT_FALSE(button(u"asset-share-revoke-s1"_qs)->isEnabled());

    service.revocations.last().reply.finish({});
    // The row goes only once the service has answered. As s1 was the only link and there is no
    // error, the section hides as well.
    ASSERT_TRUE(pumpUntil([&] { return button(u"asset-share-revoke-s1"_qs) == nullptr; }));
    EXPECT_FALSE(named(u"asset-shared-outside"_qs)->isVisible()) << "the last link went";
}

TEST_F(AssetOutsideSectionsTest, BusyInputsDisableTheRowsSendsButNotTheirLinks)
{
    AssetDetailView &view = showPane();
    answerLoad({outsideSectionsLink(u"s1"_qs, std::nullopt)},
        {outsideSectionsCopy(u"e1"_qs, AssetAppExport::App::notion)});
    // Works on a copy of the current inputs and changes one flag, so the asset and its actions
    // stay as they were and only the busy state can account for the difference.
    AssetDetailInputs busy = view.model().inputs();
    busy.isBusy = true;
    view.setInputs(busy);
    pumpEvents();
    // Sending again waits while the pane is busy. Opening a copy and revoking a link do not depend
    // on that state.
    EXPECT_FALSE(button(u"asset-share-current-s1"_qs)->isEnabled());
    EXPECT_FALSE(button(u"asset-sent-to-resend-e1"_qs)->isEnabled());
    EXPECT_TRUE(button(u"asset-sent-to-open-e1"_qs)->isEnabled());
    EXPECT_TRUE(button(u"asset-share-revoke-s1"_qs)->isEnabled());
}

TEST_F(AssetOutsideSectionsTest, TheBriefPageBlocksFollowTheSameLists)
{
    AssetDetailView &view = showPane();
    AssetCardViews views = test::plainAssetCardViews();
    // Built from the pane's own model, so the single answerLoad() below fills the blocks as well
    // as the pane.
    const AssetDetailContext context{view.model(), view.model().detail(), announcer, clock, views};
    // A child of the window, so TearDown removes it too. It is not in the window's layout and
    // therefore gets its size by hand.
    auto *page = new QWidget(window);
    auto *column = new QVBoxLayout(page);
    QWidget *links = makeAssetSharedOutsideBlock(context, page);
    QWidget *copies = makeAssetSentToBlock(context, page);
    column->addWidget(links);
    column->addWidget(copies);
    page->resize(520, 400);
    page->show();
    EXPECT_FALSE(links->isVisibleTo(page));
    EXPECT_FALSE(copies->isVisibleTo(page));

    // One list succeeds and the other fails, which shows that each block follows its own list and
    // that an error alone is enough to make a block appear.
    answerLoad({outsideSectionsLink(u"s1"_qs, true)}, {}, false, true);
    ASSERT_TRUE(links->isVisibleTo(page));
    ASSERT_TRUE(copies->isVisibleTo(page));
    // The blocks write their headers in capitals, unlike the pane's sections over the same lists.
    EXPECT_EQ(texts(*links).first(), u"SHARED OUTSIDE QUORELL"_qs);
    EXPECT_TRUE(texts(*links).contains(u"Link by You"_qs));
    EXPECT_EQ(texts(*copies),
        (QStringList{u"SENT TO"_qs, u"Couldn't load where this asset was sent."_qs,
            u"Each copy was made when it was sent, marked out of date once the asset's "
            u"files change. Changes made in the app don't come back here; remove a copy "
            u"in the app."_qs}));
    saveGrab(*page, u"AssetOutsideBriefBlocks"_qs);
}
