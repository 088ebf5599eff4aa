// The asset detail pane drawn offscreen in the app's palette: the form or
// the brief page by style and type, the header's preview, the action bar's
// controls, phases and arrangement, and the revoke question.

#include "ui/assets/AssetDetailView.h"

#include "base/notify/NotificationBus.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/HeldLibraryService.h"
#include "ui/assets/AssetBriefPage.h"
#include "ui/assets/AssetDetailActionBar.h"
#include "ui/assets/AssetDetailHeader.h"
#include "ui/assets/AssetSendToMenu.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <chrono>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

using K = AssetAction::Kind;

// The baseline asset that the inputs start from. Its title holds markup characters and is long
// enough to wrap in a 320 pixel pane, and the header test relies on both. Type, status and version
// numbers together make the subtitle expected there, "Design Mockup · Draft · version 2 of 3", so
// changing a value here changes that text.
Asset detailViewAsset()
{
    Asset asset;
    asset.id = u"a1"_qs;
    asset.title = u"Launch <b>plan</b> for the spring campaign across every region we sell in"_qs;
    asset.type = AssetType{u"design_mockup"_qs};
    asset.status = AssetStatus::draft;
    asset.versionNumber = 2;
    asset.versionCount = 3;
    asset.fileCount = 2;
    return asset;
}

// The file name is built from the id, so the id "hero" gives "hero.png" and the preview's spoken
// name "Preview hero.png".
AssetFile detailViewFile(const QString &id, AssetFileRole role)
{
    AssetFile file;
    file.id = id;
    file.fileName = id + u".png"_qs;
    file.setRole(role);
    return file;
}

// What the pane's callbacks have reported so far. The lists grow through a whole test and are not
// cleared between steps, so the tests compare running totals: a size that stays the same after a
// click means the click did nothing.
struct DetailViewOpened
{
    QList<AssetFile> files;
    QList<AssetAction> actions;
};

// Stands in for the app carrying out an action: it records the action and reports success, which
// is what puts the pressed button into its succeeded phase. As a free function, the coroutine
// keeps its own copy of the action in its frame, but the record is held by pointer and has to
// outlive it.
QCoro::Task<bool> detailViewAction(DetailViewOpened *opened, AssetAction action)
{
    opened->actions.append(action);
    co_return true;
}

class AssetDetailViewTest : public ::testing::Test
{
protected:
    // The order matters: dialogs go first, then timed work runs out while the pane still exists,
    // then the pane is destroyed, and last the requests it left unanswered are failed so that
    // nothing stays waiting on them.
    void TearDown() override
    {
        // The pane is itself a top-level window, so the cast picks out just the dialogs and leaves
        // the pane to the reset below.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog *>(window))
                window->close();
        }
        pumpEvents();
        // Time on this clock moves when a test advances it. Ten seconds is well past the two that
        // an outcome stays on its button, so such a wait ends here.
        clock.advance(10s);
        pumpEvents();
        view.reset();
        service.failAllHeld();
        pumpEvents();
    }

    // A fresh set of inputs on each call, so a test can change one field and hand the result to
    // showView or setInputs without affecting the next call. The callbacks capture the fixture, so
    // the inputs must not be used after it is gone.
    AssetDetailInputs inputs(Asset asset = detailViewAsset())
    {
        // The two sends among the primary actions belong in the Send To menu and not on buttons of
        // their own. With the one unavailable app they account for the three menu items that the
        // action bar test counts.
        return AssetDetailInputs{
            .asset = asset,
            .displayState = AssetDisplayState{.label = u"Draft"_qs},
            .primaryActions = {AssetAction::of(K::propose), AssetAction::sendTo(AssetSendDestination::agent),
                AssetAction::sendTo(AssetSendDestination::link), AssetAction::of(K::download)},
            .overflowActions = {AssetAction::of(K::copyReference), AssetAction::of(K::archive),
                AssetAction::of(K::deleteProposal)},
            .unavailableApps = {{AssetSendDestination::slack, u"Slack isn't connected to this wyrle."_qs}},
            .style = AssetDetailStyle::inspector,
            .onAction = [this](AssetAction action) { return detailViewAction(&opened, action); },
            .onOpenFile = [this](const AssetFile &file) { opened.files.append(file); },
        };
    }

    // Builds the pane in its own window and returns once it is exposed and its first events have
    // run, since clicks and focus need a real window. The load it starts is left unanswered until
    // answerLoad. The exposure check is an EXPECT because a fatal gtest assertion cannot be used
    // in a function that returns a value.
    AssetDetailView &showView(AssetDetailInputs viewInputs, QSize size = {320, 720})
    {
        // The new pane is constructed before the assignment destroys an old one. Tests that show a
        // second pane therefore reset the first themselves, so that the two do not share the
        // service at the same time.
        view = std::make_unique<AssetDetailView>(
            AssetDetailView::Services{
                .pane = {.service = service, .bus = bus, .announcer = announcer, .clock = clock, .accountId = u"u1"_qs},
                .views = test::plainAssetCardViews(),
            },
            std::move(viewInputs));
        view->resize(size);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        pumpEvents();
        return *view;
    }

    // Answers the pane's load with files and nothing else.
    void answerLoad(const QList<AssetFile> &files)
    {
        // A fatal assertion leaves this helper but not the test that called it, so the test goes
        // on with its own checks after a failure here.
        ASSERT_FALSE(service.fileListings.isEmpty());
        service.fileListings.last().reply.finish(files);
        // The replies are given in the order the requests turn up: the files first, then the
        // shares once they have been asked for, then the exports. Taking the last listing before
        // it exists would read from an empty list, hence the waits.
        ASSERT_TRUE(pumpUntil([&] { return !service.shareListings.isEmpty(); }));
        service.shareListings.last().reply.finish({});
        ASSERT_TRUE(pumpUntil([&] { return !service.exportListings.isEmpty(); }));
        service.exportListings.last().reply.finish({});
        // The relations have no wait of their own: this line relies on their request being
        // recorded by the time the exports request is.
        service.relationListings.last().reply.finish({});
        // With every reply given, the load's task still has to run to its end before the pane can
        // be checked against the files.
        ASSERT_TRUE(pumpUntil([&] { return view->model().loadTask()->isFinished(); }));
    }

    // Finds a button by the object name made from the action's id, and gives null when the bar has
    // none for it. The search runs anew at each call, so after setInputs it finds what the bar
    // holds now.
    QAbstractButton *actionButton(const AssetAction &action) const
    {
        return view->findChild<QAbstractButton *>(u"asset-detail-action-"_qs + action.id());
    }

    AppTheme theme;
    HeldLibraryService service;
    NotificationBus bus;
    RecordingAnnouncer announcer;
    FakeClock clock;
    DetailViewOpened opened;
    // Declared last, so it is destroyed before the service, bus, announcer and clock it was given,
    // even if a test ends early.
    std::unique_ptr<AssetDetailView> view;
};

} // namespace

TEST_F(AssetDetailViewTest, ABriefInTheFullPaneIsTheBriefPageAndEverythingElseTheForm)
{
    Asset brief = detailViewAsset();
    brief.type = AssetType{u"implementation_brief"_qs};
    // The brief page needs both the brief type and the full style. Each of the other two rows
    // drops one of these, and each then has to give the form.
    const struct
    {
        const char *what;
        Asset asset;
        AssetDetailStyle style;
        bool briefPage;
    } cases[] = {
        {"brief, full", brief, AssetDetailStyle::full, true},
        {"brief, inspector", brief, AssetDetailStyle::inspector, false},
        {"mockup, full", detailViewAsset(), AssetDetailStyle::full, false},
    };
    for (const auto &c : cases) {
        AssetDetailInputs viewInputs = inputs(c.asset);
        viewInputs.style = c.style;
        showView(std::move(viewInputs));
        EXPECT_EQ(view->findChild<AssetBriefPage *>() != nullptr, c.briefPage) << c.what;
        EXPECT_EQ(view->findChild<SettingsForm *>() != nullptr, !c.briefPage) << c.what;
        // The old pane goes and its held load is failed before the next case, so that a late reply
        // cannot reach into the next pane.
        view.reset();
        service.failAllHeld();
        pumpEvents();
    }
}

TEST_F(AssetDetailViewTest, TheHeaderShowsTitleAndSummaryAndOpensThePreviewOnlyWhenItCan)
{
    showView(inputs());
    auto *header = view->findChild<AssetDetailHeader *>();
    ASSERT_TRUE(header);
    auto *title = view->findChild<QLabel *>(u"asset-detail-title"_qs);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->textFormat(), Qt::PlainText) << "a title is never markup";
    EXPECT_EQ(title->text(), detailViewAsset().title);
    EXPECT_TRUE(title->wordWrap());
    // Taller than one line of its font means that the title really wrapped at this width, which
    // the word wrap flag alone would not show.
    EXPECT_GT(title->height(), title->fontMetrics().height()) << "a long title wraps onto more lines";
    EXPECT_EQ(view->findChild<QLabel *>(u"asset-detail-subtitle"_qs)->text(),
        u"Design Mockup \u00B7 Draft \u00B7 version 2 of 3"_qs);
    EXPECT_FALSE(header->preview()->isEnabled()) << "nothing opens before the files arrive";

    // The thumbnail is listed first and still "hero" is the file that opens, so the role decides
    // and not the position in the list.
    answerLoad(
        {detailViewFile(u"thumb"_qs, AssetFileRole::thumbnail), detailViewFile(u"hero"_qs, AssetFileRole::preview)});
    ASSERT_TRUE(header->preview()->isEnabled());
    EXPECT_EQ(header->preview()->accessibleName(), u"Preview hero.png"_qs);
    clickThroughWindow(*header->preview());
    pumpEvents();
    ASSERT_EQ(opened.files.size(), 1);
    EXPECT_EQ(opened.files.first().id, u"hero"_qs);
    grabAndSave(*view, u"asset-detail-inspector"_qs);

    // Locked, the tile never opens, whatever files it has.
    AssetDetailInputs locked = inputs();
    locked.availability = AssetAvailability::locked(AssetLockReason::missingContentKey);
    // The same pane with its files already loaded: only the availability differs from before, so
    // the tile must be disabled by the lock and not for want of a file.
    view->setInputs(std::move(locked));
    pumpEvents();
    EXPECT_FALSE(header->preview()->isEnabled());
    clickThroughWindow(*header->preview());
    pumpEvents();
    // Still the one file opened by the click before the lock.
    EXPECT_EQ(opened.files.size(), 1);
}

TEST_F(AssetDetailViewTest, AnAssetWithOnlyThumbnailsHasNoPreviewToOpen)
{
    showView(inputs());
    // A thumbnail does not count as something to open, even when it is the one file there is. The
    // tile stays disabled but keeps a spoken name.
    answerLoad({detailViewFile(u"thumb"_qs, AssetFileRole::thumbnail)});
    EXPECT_FALSE(view->findChild<AssetDetailHeader *>()->preview()->isEnabled());
    EXPECT_FALSE(test::accessibleNameOf(*view->findChild<AssetDetailHeader *>()->preview()).isEmpty())
        << "still the asset's picture to a screen reader";
}

TEST_F(AssetDetailViewTest, TheActionBarsButtonsMenusAndPhases)
{
    showView(inputs(), {640, 720});
    const AssetAction propose = AssetAction::of(K::propose);
    ASSERT_TRUE(actionButton(propose));
    ASSERT_TRUE(actionButton(AssetAction::of(K::download)));
    EXPECT_FALSE(actionButton(AssetAction::sendTo(AssetSendDestination::agent))) << "sends go in the menu";
    auto *sendTo = view->findChild<AssetSendToMenu *>();
    ASSERT_TRUE(sendTo);
    EXPECT_TRUE(sendTo->isVisible());
    QStringList sendItems;
    for (const QAction *item : sendTo->menu()->actions())
        sendItems.append(item->text());
    // Agent and Link come from the primary actions, in their order there. The third item goes with
    // the app that is not connected.
    ASSERT_EQ(sendItems.size(), 3);
    EXPECT_EQ(sendItems[0], u"Agent\u2026"_qs);
    EXPECT_EQ(sendItems[1], u"Link\u2026"_qs);
    // Triggered directly, without opening the menu. The choice arrives through the same onAction
    // callback as a button press.
    sendTo->menu()->actions()[1]->trigger();
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 1; }));
    EXPECT_EQ(opened.actions.last(), AssetAction::sendTo(AssetSendDestination::link));

    auto *more = view->findChild<QToolButton *>(u"asset-detail-more"_qs);
    ASSERT_TRUE(more);
    // Stands in for opening the menu, so that items filled in on this signal are there before they
    // are read.
    Q_EMIT more->menu()->aboutToShow();
    const QList<QAction *> moreItems = more->menu()->actions();
    ASSERT_EQ(moreItems.size(), 3);
    EXPECT_EQ(moreItems[0]->text(), u"Copy Reference"_qs);
    // The order is that of the overflow actions: copy reference, archive, delete proposal. The
    // last is the one that must be marked as destructive.
    EXPECT_TRUE(moreItems[2]->property("destructive").toBool());
    moreItems[2]->trigger();
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 2; }));
    EXPECT_EQ(opened.actions.last(), AssetAction::of(K::deleteProposal)) << "no question asked by the bar";

    // A status action shows its outcome on its own button for two seconds.
    QAbstractButton *button = actionButton(propose);
    // A click through the window lands on whatever is at that point, so the button has to be
    // visible and laid out first.
    ASSERT_TRUE(button->isVisible());
    ASSERT_GT(button->height(), 0) << "the bar is laid out at its height";
    clickThroughWindow(*button);
    // The action is recorded before its result gets back to the button, so the events are pumped
    // once more before the phase is read.
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 3; }));
    pumpEvents();
    auto *label = button->findChild<ActionPhaseLabel *>();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->phase(), ActionPhase::succeeded);
    // It keeps the keyboard meanwhile, and takes no second press.
    EXPECT_TRUE(button->hasFocus());
    // The button is showing its outcome at this moment, so the press must be swallowed: the total
    // stays at three.
    clickThroughWindow(*button);
    pumpEvents();
    EXPECT_EQ(opened.actions.size(), 3);
    grabAndSave(*view->findChild<AssetDetailActionBar *>(), u"asset-detail-action-bar-succeeded"_qs);
    // Exactly the time an outcome is shown. Real time plays no part, so the phase cannot end early
    // on a slow machine.
    clock.advance(2s);
    pumpEvents();
    EXPECT_EQ(label->phase(), ActionPhase::idle);
    EXPECT_TRUE(button->isEnabled());

    // Busy, nothing can be used.
    AssetDetailInputs busy = inputs();
    busy.isBusy = true;
    view->setInputs(std::move(busy));
    pumpEvents();
    // The button is looked up again after the new inputs, while sendTo and more are the pointers
    // from before, so this also counts on those two controls being kept across setInputs.
    EXPECT_FALSE(actionButton(propose)->isEnabled());
    EXPECT_FALSE(sendTo->isEnabled());
    EXPECT_FALSE(more->isEnabled());
}

TEST_F(AssetDetailViewTest, TheBarStandsSideBySideWhileItFitsElseStacksAndIsGoneWhenEmpty)
{
    // At 900 pixels all the controls fit in one row, which shows as equal tops for the first and
    // the last primary button.
    showView(inputs(), {900, 600});
    auto *bar = view->findChild<AssetDetailActionBar *>();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->isStacked());
    const QAbstractButton *propose = actionButton(AssetAction::of(K::propose));
    const QAbstractButton *download = actionButton(AssetAction::of(K::download));
    EXPECT_EQ(propose->y(), download->y());

    // The two button pointers are used again after this, so the bar has to move its buttons when
    // it changes arrangement and not build new ones.
    view->resize(260, 600);
    pumpEvents();
    EXPECT_TRUE(bar->isStacked());
    EXPECT_LT(propose->y(), download->y());
    EXPECT_EQ(propose->x(), download->x()) << "stacked controls line up on the leading edge";
    EXPECT_LE(bar->geometry().right(), bar->parentWidget()->width()) << "nothing runs past the pane";
    auto *more = view->findChild<QToolButton *>(u"asset-detail-more"_qs);
    EXPECT_LE(more->geometry().bottom(), more->parentWidget()->height()) << "the last control is not cut off";
    grabAndSave(*view, u"asset-detail-inspector-narrow"_qs);

    // Wide again, the row is no taller than its controls.
    view->resize(900, 600);
    pumpEvents();
    EXPECT_FALSE(bar->isStacked());
    // One pixel of slack for rounding. A bar that kept its stacked height would be several
    // controls tall and fail here.
    EXPECT_LE(bar->height(), propose->height() + 1);
    auto *header = view->findChild<QWidget *>(u"asset-detail-header-section"_qs);
    ASSERT_TRUE(header);
    EXPECT_LE(header->height(), header->sizeHint().height() + 1) << "the form gives back the stacked height";

    // All three lists are emptied, as the unavailable apps have a place in the Send To menu beside
    // the primary sends.
    AssetDetailInputs none = inputs();
    none.primaryActions.clear();
    none.overflowActions.clear();
    none.unavailableApps.clear();
    view->setInputs(std::move(none));
    pumpEvents();
    EXPECT_FALSE(bar->isVisible());
}

// Proposed, the asset offers its review: the pressed button stays where it
// was, the same control, with the new ones after it, and the stacked bar
// grows to hold them all.
TEST_F(AssetDetailViewTest, APressedButtonStaysInPlaceWhileTheBarTakesTheNextSteps)
{
    // Narrow enough that the bar is stacked from the start, so this test is about the bar growing
    // taller and not about changing its arrangement.
    showView(inputs(), {260, 720});
    auto *bar = view->findChild<AssetDetailActionBar *>();
    ASSERT_TRUE(bar && bar->isStacked());
    // A QPointer turns null when its widget is deleted, so the later check that it is still set
    // proves that the bar kept this very button and did not make a new one like it.
    const QPointer<QAbstractButton> propose = actionButton(AssetAction::of(K::propose));
    ASSERT_TRUE(propose);
    const QRect pressedAt = propose->geometry();
    clickThroughWindow(*propose);
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 1; }));

    // Propose is no longer among these actions. The button is expected to stay all the same
    // because it was just pressed and the pointer is still on it.
    AssetDetailInputs proposed = inputs();
    proposed.primaryActions = {AssetAction::of(K::approve), AssetAction::of(K::sendBack),
        AssetAction::sendTo(AssetSendDestination::link)};
    view->setInputs(std::move(proposed));
    pumpEvents();
    ASSERT_TRUE(propose) << "the pressed button is the same control";
    const QAbstractButton *approve = actionButton(AssetAction::of(K::approve));
    const QAbstractButton *sendBack = actionButton(AssetAction::of(K::sendBack));
    ASSERT_TRUE(approve && sendBack);
    EXPECT_LT(propose->y(), approve->y());
    EXPECT_LT(approve->y(), sendBack->y());
    // The form lays the taller bar out over a few turns of the loop.
    const auto wholeControls = [bar] {
        // False as long as a visible control reaches outside the bar or is lower than its minimum
        // height. Positions are mapped to the bar first, so a control nested in another widget is
        // measured correctly too.
        for (const QAbstractButton *control : bar->findChildren<QAbstractButton *>()) {
            if (control->isVisibleTo(bar)
                && (!QRect(QPoint(), bar->size()).contains(QRect(control->mapTo(bar, QPoint()), control->size()))
                    || control->height() < control->minimumSizeHint().height()))
                return false;
        }
        return true;
    };
    EXPECT_TRUE(pumpUntil(wholeControls)) << "a control is squeezed or cut off";
    // The whole rectangle is compared, so the button may neither move nor change its size while
    // the bar grows around it.
    EXPECT_EQ(propose->geometry(), pressedAt);
    grabAndSave(*view, u"asset-detail-bar-after-propose"_qs);

    // Its outcome over while the pointer is still on it, it stays there,
    // holding the keyboard, and a second click meant for it presses nothing.
    clock.advance(2s);
    pumpEvents();
    ASSERT_TRUE(propose && propose->isVisible());
    EXPECT_TRUE(propose->hasFocus());
    EXPECT_EQ(propose->geometry(), pressedAt);
    clickThroughWindow(*propose);
    pumpEvents();
    // The click neither proposes a second time nor falls through to one of the new review buttons:
    // the total is still the first press.
    EXPECT_EQ(opened.actions.size(), 1);

    // Once the pointer leaves, it goes, the review takes the first place and
    // the keyboard with it.
    QTest::mouseMove(view->windowHandle(), QPoint(view->width() - 2, view->height() - 2));
    // The pointer now rests two pixels inside the bottom right corner of the pane, away from the
    // button, which is what lets the button go.
    pumpEvents();
    // Holds whether the button was deleted or just hidden.
    EXPECT_FALSE(propose && propose->isVisible());
    EXPECT_EQ(actionButton(AssetAction::of(K::approve))->geometry().top(), pressedAt.top());
    EXPECT_TRUE(actionButton(AssetAction::of(K::approve))->hasFocus());
}

TEST_F(AssetDetailViewTest, APressedButtonStaysUnderThePointerWhileTheBarStacks)
{
    // Wide enough for the first set of controls in one row, but not for the pressed button
    // together with the new ones, so the bar has to change from row to stack under the pointer.
    showView(inputs(), {560, 720});
    auto *bar = view->findChild<AssetDetailActionBar *>();
    ASSERT_TRUE(bar);
    ASSERT_FALSE(bar->isStacked()) << "the bar takes " << bar->width() << " of " << bar->sizeHint().width();
    const QPointer<QAbstractButton> propose = actionButton(AssetAction::of(K::propose));
    ASSERT_TRUE(propose);
    clickThroughWindow(*propose);
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 1; }));

    AssetDetailInputs proposed = inputs();
    proposed.primaryActions = {AssetAction::of(K::approve), AssetAction::of(K::sendBack),
        AssetAction::sendTo(AssetSendDestination::link)};
    // Taken in the pane's coordinates before the inputs change, since the test is about what lies
    // at this fixed point and not about where the button goes.
    const QPoint pointer = propose->mapTo(view.get(), propose->rect().center());
    view->setInputs(std::move(proposed));
    // At no turn of the loop, while the form gives the bar its new height,
    // does another control pass under the pointer.
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        // childAt gives the deepest widget, which may be a label inside the button, so the search
        // climbs to the button around it. If there is none, the result is null and the assertion
        // fails as well.
        const QWidget *under = view->childAt(pointer);
        while (under && !qobject_cast<const QAbstractButton *>(under))
            under = under->parentWidget();
        ASSERT_EQ(under, propose.data()) << "turn " << turn << ": "
                                         << (under ? qPrintable(under->objectName()) : "none");
        // Greyed while it works, it would send the keyboard, and the page
        // after it, to the next control.
        ASSERT_TRUE(propose->hasFocus()) << "turn " << turn << ": the focus on "
                                         << qPrintable(QApplication::focusWidget()
                                                    ? QApplication::focusWidget()->objectName()
                                                    : QString());
    }
    // Without this the loop could pass on a bar that never changed its arrangement.
    EXPECT_TRUE(bar->isStacked());
}

TEST_F(AssetDetailViewTest, AButtonLeavingUnderThePointerBeforeTheNextStepsArriveKeepsItsPlace)
{
    showView(inputs(), {260, 720});
    const QPointer<QAbstractButton> propose = actionButton(AssetAction::of(K::propose));
    ASSERT_TRUE(propose);
    const QRect pressedAt = propose->geometry();
    clickThroughWindow(*propose);
    ASSERT_TRUE(pumpUntil([&] { return opened.actions.size() == 1; }));
    // A slow link: the outcome ends before the proposed asset is read back.
    clock.advance(2s);
    pumpEvents();
    // The outcome is over and no new actions have come yet, the reverse of the order in the
    // earlier test. The button must still be there for the new inputs to be laid out around it.
    ASSERT_TRUE(propose && propose->isVisible());

    AssetDetailInputs proposed = inputs();
    proposed.primaryActions = {AssetAction::of(K::approve), AssetAction::of(K::sendBack),
        AssetAction::sendTo(AssetSendDestination::link)};
    view->setInputs(std::move(proposed));
    pumpEvents();
    ASSERT_TRUE(propose && propose->isVisible());
    // The form lays the taller bar out over a few turns of the loop.
    EXPECT_TRUE(pumpUntil([&] { return propose->geometry() == pressedAt; }))
        << "the button left its place: " << propose->y() << ' ' << propose->height();
    const QAbstractButton *sendBack = actionButton(AssetAction::of(K::sendBack));
    ASSERT_TRUE(sendBack);
    // The new control must not lie over any part of the place that was pressed, or a second click
    // could land on it.
    EXPECT_FALSE(sendBack->geometry().intersects(pressedAt));
}

TEST_F(AssetDetailViewTest, TheRevokeQuestionRevokesOnlyWhenConfirmed)
{
    showView(inputs());
    // With the load finished, the only thing left for the service to record is the revocation
    // itself.
    answerLoad({});
    AssetExternalShare share;
    share.id = u"s1"_qs;

    // Cancel comes first: the revocations add up in the one service, so the count has to be 0
    // after the first round and 1 after the second.
    for (const bool confirm : {false, true}) {
        view->model().requestRevoke(share);
        pumpEvents();
        // The question does not block its caller, so the test can find the box as the active modal
        // window and answer it by a click.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        EXPECT_EQ(box->windowTitle(), u"Revoke this link?"_qs);
        EXPECT_EQ(box->text(), u"Revoke this link?"_qs);
        EXPECT_EQ(box->informativeText(),
            u"Anyone with the link loses access at once. Copies people already downloaded stay with them."_qs);
        auto *revoke = box->findChild<QAbstractButton *>(u"asset-share-revoke-confirm"_qs);
        ASSERT_TRUE(revoke);
        EXPECT_EQ(revoke->text(), u"Revoke Link"_qs);
        if (!confirm)
            grabAndSave(*box, u"asset-detail-revoke-question"_qs);
        QAbstractButton *chosen = confirm ? revoke : box->button(QMessageBox::Cancel);
        clickThroughWindow(*chosen);
        pumpEvents();
        // Either answer clears the pending share. If it stayed set, the question would not be
        // settled for the second round.
        EXPECT_FALSE(view->model().shareToRevoke()) << confirm;
        EXPECT_EQ(service.revocations.size(), confirm ? 1 : 0);
    }
    ASSERT_EQ(service.revocations.size(), 1);
    // The key joins the share's id and the account given in showView, "s1" and "u1".
    EXPECT_EQ(service.revocations.first().key, u"s1@u1"_qs);
    // Answered, so the revoke ends with the test (a failure would load the links again).
    service.revocations.first().reply.finish({});
    pumpEvents();
}

TEST_F(AssetDetailViewTest, TheFullPaneKeepsTheFormAndTheBriefPageTheirGround)
{
    AssetDetailInputs full = inputs();
    full.style = AssetDetailStyle::full;
    showView(std::move(full), {640, 600});
    answerLoad({detailViewFile(u"hero"_qs, AssetFileRole::preview)});
    grabAndSave(*view, u"asset-detail-full"_qs);

    Asset brief = detailViewAsset();
    brief.type = AssetType{u"implementation_brief"_qs};
    // A brief keeps its content as JSON in the description, so the page has a summary to draw.
    brief.description = u"{\"summary\":\"Build the launch page\"}"_qs;
    AssetDetailInputs briefInputs = inputs(brief);
    briefInputs.style = AssetDetailStyle::full;
    // The first pane and its held requests are cleared away before the second one starts its own
    // load on the same service.
    view.reset();
    service.failAllHeld();
    showView(std::move(briefInputs), {640, 600});
    const QImage page = grabAndSave(*view, u"asset-detail-brief-page"_qs);
    // Sampled two pixels in from the bottom right corner, where a page that did not fill the pane
    // would show another color.
    EXPECT_TRUE(nearColor(page.pixelColor(page.width() - 2, page.height() - 2),
        stoneColor(StoneColor::background, ColorScheme::light)))
        << "the page's ground reaches the corner";
}
