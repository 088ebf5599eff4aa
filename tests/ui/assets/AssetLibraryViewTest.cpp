// The asset library page drawn offscreen in the app's palette against the
// fake backend: its load states, the inspector, the open asset and the
// proposal deletion's question and alert, each shown above what is in front.

#include "tests/ui/AppTheme.h"
#include "tests/ui/KeyboardStops.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/TabWalk.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/assets/AssetLibraryPageFixture.h"
#include "tests/ui/PlainAssetCardViews.h"
#include "ui/assets/AssetDetailView.h"
#include "ui/assets/AssetLibraryView.h"
#include "ui/design/SmallSpinner.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/AssetSendCommandActions.h"
#include "ui/shell/ShellCommandKeys.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// "New Asset…"'s sheet, empty: these tests never open it.
QDialog *unopenedCreationSheet(const AssetCreationSheetRequest &, QWidget *parent)
{
    // The parent owns the sheet through Qt's object tree, so the test keeps no pointer to it.
    return new QDialog(parent);
}

// Adds the shown page to the base fixture's fake backend and services. Tests script the backend
// first, then call showView, then drive either the widgets or the model and check the other side.
// Tests that need a load still pending, or other inputs, fill view themselves.
class AssetLibraryViewTest : public AssetLibraryPageTest
{
protected:
    void TearDown() override
    {
        // Dialogs are top-level windows even when they have a parent, so they are found through
        // the application. They are closed while the view still exists, because some are its
        // children.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != view.get() && qobject_cast<QDialog *>(window))
                window->close();
        }
        // The view was built from the base fixture's services(), so it has to be gone before the
        // base tears those down.
        view.reset();
        AssetLibraryPageTest::TearDown();
    }

    // Returns once the first load and the reveal have finished. Replies the load should get must
    // be scripted before the call, and a held reply must not be pending here, since waiting for
    // the task would not end.
    AssetLibraryView &showView()
    {
        view = std::make_unique<AssetLibraryView>(AssetLibraryView::Services{.page = services(),
                                                      .makeCreationSheet = unopenedCreationSheet,
                                                      .views = test::plainAssetCardViews()},
            AssetLibraryPageModel::Inputs{.wyrleId = u"w1"_qs});
        view->resize(1000, 640);
        view->show();
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        pumpEvents();
        // The addresses are collected first but each optional is read only when its turn comes, so
        // a reveal task that appears while the load finishes is waited for too. An empty optional
        // means there is nothing to wait for.
        for (const auto *task : {&view->model().loadTask(), &view->model().revealTask()}) {
            if (*task)
                runTask((*task)->finished());
        }
        // Lets the widgets take in what the finished tasks changed before a test looks at them.
        pumpEvents();
        return *view;
    }

    // The widget with the text among those shown in window.
    template <typename T>
    T *shownWith(QWidget &window, const QString &text)
    {
        // findChildren also returns hidden widgets, so visibility is checked here; it needs each
        // ancestor up to the window to be shown as well. The text must match exactly, and the
        // first match wins.
        for (T *widget : window.findChildren<T *>()) {
            if (widget->isVisible() && widget->text() == text)
                return widget;
        }
        // Null means not shown, whether the widget is missing, hidden or has another text.
        return nullptr;
    }

    // Finds a message box that is on screen by its object name. A hidden box of the same name is
    // passed over, so null can be read as "not asked now".
    QMessageBox *frontBox(const QString &objectName)
    {
        // The search covers the windows of the whole application and ignores the parent, so tests
        // that care what the box stands above check parentWidget themselves.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(window);
                box && box->isVisible() && box->objectName() == objectName)
                return box;
        }
        return nullptr;
    }

    // Declared before the view, so it is constructed first and destroyed last.
    AppTheme theme;
    std::unique_ptr<AssetLibraryView> view;
};

} // namespace

TEST_F(AssetLibraryViewTest, AFailedFirstLoadOffersTryAgainAndThenTheListShows)
{
    // Only the first request fails. The retry falls through to the listing's standing reply, which
    // holds one asset.
    listing->once(fake::Reply::json(QJsonObject{{u"detail"_qs, u"Service unavailable"_qs}}, 503));
    AssetLibraryView &page = showView();
    QLabel *title = shownWith<QLabel>(page, u"Couldn't Load Assets"_qs);
    ASSERT_TRUE(title);
    grabAndSave(page, u"asset-library-load-failure"_qs);

    QPushButton *retry = shownWith<QPushButton>(page, u"Try Again"_qs);
    ASSERT_TRUE(retry);
    clickThroughWindow(*retry);
    // The retry is asynchronous, so the test waits for the model's list instead of pumping a fixed
    // number of times.
    ASSERT_TRUE(pumpUntil([&] { return page.model().library().visibleList().size() == 1; }));
    // One call for the failed load and one for the retry; a third would mean that a single click
    // asked twice.
    EXPECT_EQ(listing->calls(), 2);
    // Reads the label found before the retry, so the page has to hide it and not delete it.
    EXPECT_FALSE(title->isVisible());
}

TEST_F(AssetLibraryViewTest, TheInspectorShowsTheSelectedAssetWithinItsWidthsAndClosesToNoSelection)
{
    AssetLibraryView &page = showView();
    // The inspector exists from the start and is only hidden, which is why it can be found before
    // anything is selected.
    QWidget *inspector = page.findChild<QWidget *>(u"asset-inspector"_qs);
    ASSERT_TRUE(inspector);
    EXPECT_FALSE(inspector->isVisible());

    page.model().library().setSelectedAssetId(u"a1"_qs);
    pumpEvents();
    ASSERT_TRUE(inspector->isVisible());
    // The page is 1000 wide here, so these bounds show that the inspector keeps to 260 to 420 and
    // does not take a share of whatever room there is.
    EXPECT_GE(inspector->width(), 260);
    EXPECT_LE(inspector->width(), 420);
    QWidget *detail = inspector->findChild<QWidget *>(u"AssetDetailView"_qs);
    ASSERT_TRUE(detail);
    // Searched inside the detail and not the whole page, so a label with the same title elsewhere
    // cannot satisfy the check.
    EXPECT_TRUE(shownWith<QLabel>(*detail, u"Plan"_qs));
    grabAndSave(page, u"asset-library-inspector"_qs);

    QAbstractButton *close = nullptr;
    for (QAbstractButton *button : inspector->findChildren<QAbstractButton *>()) {
        if (button->text() == u"Close Inspector"_qs)
            close = button;
    }
    ASSERT_TRUE(close);
    clickThroughWindow(*close);
    pumpEvents();
    // Closing works by clearing the selection. Hiding the pane alone would leave the model with a
    // selected asset and no inspector for it.
    EXPECT_EQ(page.model().library().selectedAssetId(), std::nullopt);
    EXPECT_FALSE(inspector->isVisible());
}

TEST_F(AssetLibraryViewTest, TheDeletionQuestionShowsOnThePageOrAboveTheOpenAssetAndItsAlertKeepsTheServersText)
{
    // The title carries tags, as does the server's detail below, so that text read as markup
    // anywhere would differ from what was sent.
    listing->always(
        fake::Reply::json(QJsonArray{assetPageProposed(u"a1"_qs, u"Launch <b>checklist</b>"_qs, u"p1"_qs)}));
    backend.on("DELETE", "/api/v1/asset-proposals/{id}")
        .always(fake::Reply::json(QJsonObject{{u"detail"_qs, u"<i>Only</i> the proposer can"_qs}}, 403));
    AssetLibraryView &page = showView();
    AssetLibraryPageModel &model = page.model();
    // A copy, so the same asset can be handed to both requests whatever happens to the library's
    // list in between.
    const Asset asset = model.library().libraryAssets().first();

    // Nothing open: above the page.
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal), asset));
    pumpEvents();
    QMessageBox *question = frontBox(u"asset-proposal-deletion"_qs);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->parentWidget(), &page);
    EXPECT_EQ(question->informativeText(),
        u"Everyone on the thread sees that it was deleted. Its assets stay in the library with their status."_qs);
    // Rejecting has to clear the asset in the model and not just hide the box. The wait makes sure
    // the second question starts from none.
    question->reject();
    ASSERT_TRUE(pumpUntil([&] { return !model.proposalDeletionAsset(); }));

    // An asset open: above its window.
    model.setOpenAssetId(u"a1"_qs);
    pumpEvents();
    QDialog *open = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == u"asset-open-asset"_qs && window->isVisible())
            open = qobject_cast<QDialog *>(window);
    }
    ASSERT_TRUE(open);
    // The lower bounds of the asset window, 640 by 600, are read from its minimum size, so they
    // hold however the window is placed or resized.
    EXPECT_GE(open->minimumWidth(), 640);
    EXPECT_GE(open->minimumHeight(), 600);
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal), asset));
    pumpEvents();
    question = frontBox(u"asset-proposal-deletion"_qs);
    ASSERT_TRUE(question);
    // The same action as before, now with the open window as parent: the box belongs to what is in
    // front, not to the page behind it.
    EXPECT_EQ(question->parentWidget(), open);
    QAbstractButton *confirm = nullptr;
    for (QAbstractButton *button : question->buttons()) {
        if (button->text() == u"Delete Proposal"_qs)
            confirm = button;
    }
    ASSERT_TRUE(confirm);
    EXPECT_EQ(question->buttonRole(confirm), QMessageBox::DestructiveRole);
    confirm->click();
    // No events are pumped after the click, so the deletion task has to be in the model by the
    // time click() returns.
    ASSERT_TRUE(model.proposalDeletionTask());
    runTask(model.proposalDeletionTask()->finished());
    pumpEvents();

    // The alert has its own object name, so it cannot be mistaken for the question that led to it.
    QMessageBox *alert = frontBox(u"asset-proposal-deletion-failure"_qs);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->parentWidget(), open);
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->text(), u"Couldn't Delete the Proposal"_qs);
    // The model's own sentence comes first, then the detail of the 403 reply unchanged, tags
    // included.
    EXPECT_EQ(alert->informativeText(), u"Couldn't delete the proposal. <i>Only</i> the proposer can"_qs);
    // QMessageBox puts the informative text in a separate label, which is reached by Qt's internal
    // object name. The format checked on the box says nothing about this label: left at QLabel's
    // default it would detect the tags and render "Only" in italics.
    const auto *message = alert->findChild<QLabel *>(u"qt_msgbox_informativelabel"_qs);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    grabAndSave(*alert, u"asset-library-deletion-failure"_qs);
    // Accepting has to clear the failure in the model, otherwise the alert would still be due.
    alert->accept();
    ASSERT_TRUE(pumpUntil([&] { return !model.proposalDeletionFailure(); }));

    // "Done" closes the asset.
    QPushButton *done = shownWith<QPushButton>(*open, u"Done"_qs);
    ASSERT_TRUE(done);
    done->click();
    pumpEvents();
    // The window reports its closing back to the model; an id left there would keep the asset
    // counted as open.
    EXPECT_EQ(model.openAssetId(), std::nullopt);
}

// The narrow layout pushes the page for one asset, which it holds open.
TEST_F(AssetLibraryViewTest, AHeldOpenAssetOpensItsWindowOnceThePageShows)
{
    // Plays the part of the storage outside the page: the model reads the open id from it and
    // writes changes back to it.
    std::optional<QString> held = u"a1"_qs;
    view = std::make_unique<AssetLibraryView>(AssetLibraryView::Services{.page = services(),
                                                  .makeCreationSheet = unopenedCreationSheet,
                                                  .views = test::plainAssetCardViews()},
        AssetLibraryPageModel::Inputs{.wyrleId = u"w1"_qs,
            .heldOpenAsset = AssetLibraryHeldOpenAsset{
                .read = [&held] { return held; },
                .write = [&held](const std::optional<QString> &id) { held = id; },
            }});
    view->resize(800, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    QDialog *open = nullptr;
    // The window is not there as soon as the page is exposed, so the search is repeated until it
    // turns up. The pointer found is kept for the steps below.
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == u"asset-open-asset"_qs && window->isVisible())
                open = qobject_cast<QDialog *>(window);
        }
        return open != nullptr;
    }));
    // The window can be up before its content, so the title is waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return shownWith<QLabel>(*open, u"Plan"_qs) != nullptr; }));
    open->reject();
    pumpEvents();
    // Closing the window goes out through the write callback, so the holder learns that nothing is
    // open any more.
    EXPECT_EQ(held, std::nullopt);
}

// File > Send To reads what the content publishes: nothing without a
// selection, the selection's destinations once there is one.
TEST_F(AssetLibraryViewTest, TheSendToMenuFollowsTheSelection)
{
    AssetLibraryView &page = showView();
    QWidget *list = page.findChild<QWidget *>(u"asset-table"_qs);
    ASSERT_TRUE(list);
    // Looks the value up afresh on each call, starting at the table, so it shows what is published
    // at that moment and not an earlier copy.
    const auto published = [list]() -> std::optional<AssetSendCommandActions> {
        const std::any *found = focus::find(list, AssetSendCommandActionsKey::name);
        if (!found)
            return std::nullopt;
        // std::any_cast throws if the key holds another type, so a mismatch between publisher and
        // reader fails the test.
        return std::any_cast<AssetSendCommandActions>(*found);
    };
    EXPECT_FALSE(published().has_value());

    page.model().library().setSelectedAssetId(u"a1"_qs);
    // Read without pumping events: the selection has to publish its actions before
    // setSelectedAssetId returns.
    std::optional<AssetSendCommandActions> actions = published();
    ASSERT_TRUE(actions);
    const Asset asset = *page.model().library().selectedAsset();
    // The expected destinations are derived from the library's own primary actions, so the test
    // follows a change in those without a fixed list of its own.
    EXPECT_EQ(actions->destinations,
        AssetAction::sendDestinations(page.model().library().actions().primaryActions(asset)));
    ASSERT_TRUE(actions->send);

    // Closing the inspector clears the selection, and the published actions have to go with it.
    page.model().closeInspector();
    EXPECT_FALSE(published().has_value());
}

// One sheet per request id: the same user, asset and mode again keep the open
// sheet (its coordinators and what the person typed), another mode replaces it.
TEST_F(AssetLibraryViewTest, AHandOffOfTheSameIdKeepsItsOpenSheet)
{
    AssetLibraryView &page = showView();
    page.model().library().setSelectedAssetId(u"a1"_qs);
    const Asset asset = *page.model().library().selectedAsset();
    // User and asset stay the same; mode and attempt id vary. The attempt id is changed on each
    // request to show that it does not count towards the sheet's identity.
    const auto request = [&asset](AssetHandoffSheetRequest::Mode mode, const char *attempt) {
        return AssetHandoffSheetRequest{.asset = asset,
            .firebaseUserID = u"uid-1"_qs,
            .mode = mode,
            .attempt = {.id = QString::fromLatin1(attempt), .action = FeatureAction::assetsSendTo}};
    };
    // Collects every visible sheet and not just the first, so a second one stacked on the old
    // would show up as a size of 2.
    const auto shownSheets = [] {
        QList<QDialog *> shown;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(window);
                dialog && dialog->isVisible() && dialog->objectName() == u"AssetHandoffRequestSheet"_qs)
                shown.append(dialog);
        }
        return shown;
    };
    page.model().presentSheet(request(AssetHandoffSheetRequest::Mode::agent, "attempt-1"));
    pumpEvents();
    const QList<QDialog *> first = shownSheets();
    ASSERT_EQ(first.size(), 1);

    page.model().presentSheet(request(AssetHandoffSheetRequest::Mode::agent, "attempt-2"));
    pumpEvents();
    // Compares pointers: it must be the very same dialog, not a new one that looks alike.
    EXPECT_EQ(shownSheets(), first);

    page.model().presentSheet(request(AssetHandoffSheetRequest::Mode::anotherWyrle, "attempt-3"));
    pumpEvents();
    const QList<QDialog *> replaced = shownSheets();
    // A size of 1 shows that the agent sheet was taken down when the new mode came up.
    ASSERT_EQ(replaced.size(), 1);
    EXPECT_EQ(replaced[0]->property("mode").toString(), u"anotherWyrle"_qs);
}

// The progress page only while nothing is listed; a search that hides every
// asset still shows the content (and its empty states), not the load error.
TEST_F(AssetLibraryViewTest, TheProgressShowsOnlyOverAnEmptyListAndASearchThatHidesAllShowsTheContent)
{
    // Held before the view exists, so that the very first load stays pending. showView would wait
    // for that load to finish, so the view is built by hand.
    const std::shared_ptr<fake::Gate> first = listing->hold();
    view = std::make_unique<AssetLibraryView>(AssetLibraryView::Services{.page = services(),
                                                  .makeCreationSheet = unopenedCreationSheet,
                                                  .views = test::plainAssetCardViews()},
        AssetLibraryPageModel::Inputs{.wyrleId = u"w1"_qs});
    view->resize(800, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // Found by type alone, so adding another stacked widget to the view could change which one
    // this picks.
    auto *states = view->findChild<QStackedWidget *>();
    QWidget *content = view->findChild<QWidget *>(u"asset-library-content"_qs);
    ASSERT_TRUE(states && content);
    // Makes sure the request is really under way before the progress is judged.
    ASSERT_TRUE(pumpUntil([&] { return listing->calls() == 1; }));
    EXPECT_NE(states->currentWidget(), content);
    EXPECT_TRUE(view->findChild<SmallSpinner *>()->isVisible());

    first->release(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs)}));
    ASSERT_TRUE(pumpUntil([&] { return states->currentWidget() == content; }));

    // A second gate, set before the reload so that the refresh hangs as well, now with one asset
    // already listed.
    const std::shared_ptr<fake::Gate> second = listing->hold();
    view->model().reloadLibrary();
    ASSERT_TRUE(pumpUntil([&] { return listing->calls() == 2; }));
    EXPECT_TRUE(view->model().library().isLoading());
    // Still loading, yet the content stays in front: a refresh must not take a filled list away.
    EXPECT_EQ(states->currentWidget(), content);
    // Released so that the load is over before the search is tried, leaving the search as the only
    // reason for an empty list.
    second->release(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs)}));
    ASSERT_TRUE(pumpUntil([&] { return !view->model().library().isLoading(); }));

    view->model().library().setSearchText(u"nothing like it"_qs);
    pumpEvents();
    // The visible list is empty although the library still holds "Plan", which is the case a check
    // on the visible list alone would get wrong.
    EXPECT_TRUE(view->model().library().visibleList().isEmpty());
    EXPECT_EQ(states->currentWidget(), content);
}

// A question asked on the page moves above an asset opened meanwhile, and
// back when the asset closes, still asking about the same asset.
TEST_F(AssetLibraryViewTest, TheDeletionQuestionFollowsTheOpenAsset)
{
    listing->always(fake::Reply::json(QJsonArray{assetPageProposed(u"a1"_qs, u"Launch checklist"_qs, u"p1"_qs)}));
    AssetLibraryView &page = showView();
    AssetLibraryPageModel &model = page.model();
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::deleteProposal),
        model.library().libraryAssets().first()));
    pumpEvents();
    ASSERT_TRUE(frontBox(u"asset-proposal-deletion"_qs));
    EXPECT_EQ(frontBox(u"asset-proposal-deletion"_qs)->parentWidget(), &page);

    model.setOpenAssetId(u"a1"_qs);
    pumpEvents();
    // Looked up again instead of reusing the first pointer, because moving the question may mean a
    // new box.
    QMessageBox *above = frontBox(u"asset-proposal-deletion"_qs);
    ASSERT_TRUE(above);
    EXPECT_EQ(above->parentWidget()->objectName(), u"asset-open-asset"_qs);

    // Escape on the asset's window.
    qobject_cast<QDialog *>(above->parentWidget())->reject();
    pumpEvents();
    QMessageBox *back = frontBox(u"asset-proposal-deletion"_qs);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->parentWidget(), &page);
    // The box being back is not enough. Confirming it needs the asset and the attempt, so both
    // have to survive the two moves.
    EXPECT_EQ(model.proposalDeletionAsset()->id, u"a1"_qs);
    EXPECT_TRUE(model.proposalDeletionAttempt().has_value());
}

TEST_F(AssetLibraryViewTest, TheSearchAndTheTableAreNamedAndTabLeavesTheTable)
{
    AssetLibraryView &page = showView();
    auto *search = page.findChild<QLineEdit *>(u"asset-search"_qs);
    QWidget *table = page.findChild<QWidget *>(u"asset-table"_qs);
    ASSERT_TRUE(search && table);
    // Typing makes the placeholder disappear, so a name borrowed from it would be lost at this
    // point.
    QTest::keyClicks(search, u"Pl"_qs);
    EXPECT_EQ(test::accessibleNameOf(*search), u"Search assets"_qs) << "named once its placeholder is gone";
    EXPECT_EQ(test::accessibleNameOf(*table), u"Assets"_qs);
    // Tab only moves the focus in the active window, so the page is activated before the walk.
    page.activateWindow();
    const QList<QWidget *> reached = test::tabWalkFrom(*table);
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_FALSE(table->isAncestorOf(reached.first())) << "Tab moves on from the table, not among its cells";
}

// A screen reader's Toggle on a layout chooses it as a click does.
TEST_F(AssetLibraryViewTest, TheLayoutChoiceFollowsAScreenReadersToggle)
{
    AssetLibraryView &page = showView();
    auto *grid = shownWith<QToolButton>(page, u"Grid"_qs);
    auto *list = shownWith<QToolButton>(page, u"List"_qs);
    ASSERT_TRUE(grid && list);
    // Goes through the accessibility interface and not a mouse click, so a choice wired only to
    // clicks would leave the model's layout behind the button.
    ASSERT_TRUE(test::doAccessibleAction(*grid, QAccessibleActionInterface::toggleAction()));
    EXPECT_EQ(page.model().library().layout(), AssetLibraryLayout::grid);
    EXPECT_TRUE(grid->isChecked());
    // The two buttons exclude each other: turning one on has to turn the other off, in both
    // directions.
    EXPECT_FALSE(list->isChecked());
    clickThroughWindow(*list);
    EXPECT_EQ(page.model().library().layout(), AssetLibraryLayout::list);
    EXPECT_FALSE(grid->isChecked());
}

TEST_F(AssetLibraryViewTest, SpaceInTheListPreviewsTheSelectedAsset)
{
    // The preview asks for the asset's files; an empty list gives the request an answer without
    // any file to open.
    backend.on("GET", "/api/v1/assets/{id}/files").always(fake::Reply::json(QJsonArray()));
    AssetLibraryView &page = showView();
    QWidget *list = page.findChild<QWidget *>(u"asset-table"_qs);
    ASSERT_TRUE(list);
    page.activateWindow();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    // Space with nothing selected must start no file operation.
    EXPECT_FALSE(page.model().fileOperationTask().has_value());

    page.model().library().setSelectedAssetId(u"a1"_qs);
    QTest::keyClick(list, Qt::Key_Space);
    // The task has to exist as soon as the key press has been handled, since nothing is pumped in
    // between.
    ASSERT_TRUE(page.model().fileOperationTask().has_value());
    // Run to its end so that the operation is not still going when the fixture is torn down.
    runTask(page.model().fileOperationTask()->finished());
}

TEST_F(AssetLibraryViewTest, TheAgentReferenceSheetCopiesThroughThePagesClipboardOnlyOnCopy)
{
    listing->always(fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Launch plan"_qs)}));
    AssetLibraryView &page = showView();
    AssetLibraryPageModel &model = page.model();
    const Asset asset = model.library().libraryAssets().first();
    const auto sheet = [] {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->objectName() == u"AssetAgentReferenceSheet"_qs && window->isVisible())
                return qobject_cast<QDialog *>(window);
        // The cast gives both returns the type QDialog *, which the lambda needs to deduce a
        // single return type.
        return static_cast<QDialog *>(nullptr);
    };
    // An ASSERT in here leaves only the lambda, not the test, so a missing editor is reported but
    // the steps after the call still run.
    const auto typeInto = [](QDialog &dialog, const QString &text) {
        auto *editor = dialog.findChild<QPlainTextEdit *>();
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, text);
    };

    // Cancel hands nothing over.
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::copyAgentReference), asset));
    pumpEvents();
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->parentWidget(), &page);
    typeInto(*sheet(), u"Summarise it"_qs);
    shownWith<QPushButton>(*sheet(), u"Cancel"_qs)->click();
    // The sheet's end is read from the model's asset; the clipboard is checked only after that,
    // when a late write would have shown.
    ASSERT_TRUE(pumpUntil([&] { return !model.agentReferenceAsset(); }));
    EXPECT_TRUE(clipboard.writes().isEmpty());

    // Copy puts the reference on the clipboard in place of what was there, once.
    runTask(model.performAssetAction(AssetAction::of(AssetAction::Kind::copyAgentReference), asset));
    pumpEvents();
    ASSERT_TRUE(sheet());
    // The spaces around the text are deliberate: the copied instruction has to come out trimmed.
    typeInto(*sheet(), u" Summarise it "_qs);
    shownWith<QPushButton>(*sheet(), u"Copy"_qs)->click();
    ASSERT_TRUE(pumpUntil([&] { return !model.agentReferenceAsset(); }));
    ASSERT_EQ(clipboard.writes().size(), 1);
    EXPECT_EQ(clipboard.clears(), 1);
    EXPECT_FALSE(clipboard.writes().first().concealed);
    // mid(1, 3) skips the first line and takes the next three. The typed " Summarise it " appears
    // there as "Instruction: Summarise it".
    EXPECT_EQ(clipboard.text().split(u'\n').mid(1, 3),
        (QStringList{u"Wyrle: wyrle_id w1"_qs, u"Asset: Launch plan (asset_id a1)"_qs,
            u"Instruction: Summarise it"_qs}));
    EXPECT_FALSE(sheet());
}

TEST_F(AssetLibraryViewTest, TheInspectorKeepsOnePanePerAssetAndAnotherAssetGetsAFreshOne)
{
    listing->always(
        fake::Reply::json(QJsonArray{assetPageAsset(u"a1"_qs, u"Plan"_qs), assetPageAsset(u"a2"_qs, u"Poster"_qs)}));
    AssetLibraryView &page = showView();
    auto *inspector = page.findChild<QWidget *>(u"asset-inspector"_qs);
    ASSERT_TRUE(inspector);
    page.model().library().setSelectedAssetId(u"a1"_qs);
    pumpEvents();
    // A QPointer turns null by itself when the pane is destroyed, which is how the end of the test
    // can tell that the old one is gone.
    const QPointer<AssetDetailView> first = inspector->findChild<AssetDetailView *>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->assetId(), u"a1"_qs);
    EXPECT_EQ(first->model().inputs().style, AssetDetailStyle::inspector);

    // The list loads again: the same asset keeps its pane.
    page.model().reloadLibrary();
    // The reload may leave no task to wait for, so the optional is checked first.
    if (const std::optional<TaskHandle> &load = page.model().loadTask())
        runTask(load->finished());
    pumpEvents();
    EXPECT_EQ(inspector->findChild<AssetDetailView *>(), first.data());

    // Only the id is filled in, as the question is raised directly on the pane's model and no
    // share has to be listed.
    AssetExternalShare share;
    share.id = u"s1"_qs;
    first->model().requestRevoke(share);
    pumpEvents();
    EXPECT_TRUE(frontBox(u"asset-share-revoke-confirmation"_qs));

    // Another asset: a new pane, and the question of the old one is gone.
    page.model().library().setSelectedAssetId(u"a2"_qs);
    pumpEvents();
    // The old pane must be destroyed, not hidden. A hidden one would keep its model and the
    // pending revoke question.
    ASSERT_TRUE(first.isNull()) << "the old pane went";
    auto *second = inspector->findChild<AssetDetailView *>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->assetId(), u"a2"_qs);
    // The new pane has its own model, so a share chosen for a1 cannot be revoked from the pane for
    // a2.
    EXPECT_FALSE(second->model().shareToRevoke());
    EXPECT_FALSE(frontBox(u"asset-share-revoke-confirmation"_qs));
}
