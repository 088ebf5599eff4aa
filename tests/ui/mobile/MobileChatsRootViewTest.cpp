/*
 * Runs a whole MobileChatsRootView over the fixture's recorded services and checks that its
 * widgets and its models stay in step in both directions. Presses and keys go in through the
 * window and are read back from the navigation, the search text or the analytics, while changes
 * made on the models are read back from pages, sheets and alerts. Most tests begin with
 * showView(), which loads the wyrles, selects w1, waits for the tasks to end and empties the
 * analytics. The off-screen sheet test builds the view itself, because it has to act before the
 * first show.
 */
#include "ui/mobile/MobileChatsRootView.h"
#include "ui/mobile/MobileWyrleChatView.h"
#include "viewmodels/mobile/MobileWyrleChatBarModel.h"

#include "tests/support/RecordingAnnouncer.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "tests/ui/NamedMobilePages.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <QtCore/QPointer>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class MobileChatsRootViewTest : public MobileChatsRootFixture
{
protected:
    void SetUp() override
    {
        MobileChatsRootFixture::SetUp();
        theme.setScheme(ColorScheme::light);
    }

    void TearDown() override
    {
        // The view was built from the fixture's dependencies and this class's announcer, so it
        // goes while both are still there.
        view.reset();
        MobileChatsRootFixture::TearDown();
    }

    // The view on w1's overview in a narrow window.
    MobileChatsRootView &showView(MobileChatsPageFactory pages = test::namedMobileChatsPages())
    {
        // The pages are moved in, so a test that swaps one page has to do so before it calls
        // showView().
        view = std::make_unique<MobileChatsRootView>(MobileChatsRootView::Dependencies{
            .model = rootDependencies(),
            .pages = std::move(pages),
            .announcer = viewAnnouncer,
        });
        view->resize(420, 640);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        MobileChatsViewModel &chats = view->model().viewModel();
        // The order counts: w1 is selected once the list of wyrles has been loaded.
        runTask(chats.reloadWyrles(true));
        runTask(chats.selectWyrle(chatsW1));
        // Two separate counters have to reach zero, the root model's tasks and the chats model's
        // own. Waiting for one alone could let a late load change the state a test is about to
        // read.
        EXPECT_TRUE(pumpUntil([&] { return view->model().tasks().runningCount() == 0 && chats.runningTasks() == 0; }));
        // Drops what the start-up recorded, so that the exact lists expected later hold only the
        // test's own actions.
        analytics.take();
        return *view;
    }

    // Finds by object name whether or not the button is visible, so a null result means it does
    // not exist, not that it is hidden.
    QAbstractButton *button(const char *name) const
    {
        return view->findChild<QAbstractButton *>(QLatin1StringView(name));
    }

    AppTheme theme;
    RecordingAnnouncer viewAnnouncer;
    std::unique_ptr<MobileChatsRootView> view;
};

TEST_F(MobileChatsRootViewTest, BackReturnsFromAPushedPageThroughTheRoute)
{
    MobileChatsRootView &shown = showView();
    // Kept to compare by address later: going back must uncover this very widget, not build
    // another overview.
    QWidget *root = shown.topPage();
    // The back button exists on the root page too and is only hidden there, so one pointer serves
    // for the whole test.
    QAbstractButton *back = button("mobile-chats-back");
    auto *switcher = view->findChild<QAbstractButton *>(QStringLiteral("wyrle-switcher"));
    QAbstractButton *newThread = button("new-thread");
    ASSERT_TRUE(back && switcher && newThread);
    EXPECT_FALSE(back->isVisible());
    EXPECT_TRUE(button("wyrle-settings")->isVisible());
    EXPECT_EQ(switcher->accessibleName(), QStringLiteral("Wyrle: W1"));
    EXPECT_TRUE(switcher->findChild<QLabel *>()->text() == QStringLiteral("W1"));
    saveGrab(shown, QStringLiteral("mobile-chats-root"));

    // Pushes the draft page. One press has to change three things together: the top page, the back
    // button and the root's own toolbar.
    clickThroughWindow(*newThread);
    EXPECT_NE(shown.topPage(), root);
    EXPECT_TRUE(back->isVisible());
    EXPECT_FALSE(switcher->isVisible()) << "the root's toolbar leaves with the root";
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("new_thread toolbar")});
    saveGrab(shown, QStringLiteral("mobile-chats-pushed"));

    clickThroughWindow(*back);
    EXPECT_EQ(shown.topPage(), root) << "the same overview, not a new one";
    EXPECT_FALSE(back->isVisible());
    // The draft has to leave the navigation as well as the screen, or the model would still hold a
    // page that is no longer shown.
    EXPECT_EQ(shown.model().viewModel().navigation().draftWyrle(), std::nullopt);
    EXPECT_EQ(analytics.take(), QStringList{QStringLiteral("overview unknown")});

    // Emptied first, so that a "w1 forced" entry can only come from the key press below and not
    // from the loads in showView().
    lists.calls.clear();
    // The key goes to the window rather than to a widget, so it takes the path of a real key
    // press, on which shortcuts are matched.
    QTest::keyClick(shown.window()->windowHandle(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(pumpUntil([&] { return lists.argsSent().contains(QStringLiteral("w1 forced")); }))
        << "Refresh loads the threads past the cache";
}

// A screen reader names the search field, not only its placeholder.
TEST_F(MobileChatsRootViewTest, TheSearchFieldIsNamed)
{
    showView();
    auto *search = view->findChild<QLineEdit *>(QStringLiteral("mobile-chats-search"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(search)->text(QAccessible::Name), QStringLiteral("Search threads"));
}

TEST_F(MobileChatsRootViewTest, TheSwitcherIsAWindowModalSheetThatClosesWithItsModel)
{
    MobileChatsRootView &shown = showView();
    // The press only asks for the sheet. It is looked up from the top-level window, which is the
    // view itself here since it has no parent.
    clickThroughWindow(*button("wyrle-switcher"));
    auto *sheet = shown.window()->findChild<QDialog *>(QStringLiteral("WyrleSwitcherSheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(pumpUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    // The sheet may be deleted once it closes, so later checks go through a pointer that turns
    // null by itself. The lambda below tests for null first and accepts either a deleted or a
    // hidden sheet.
    const QPointer<QDialog> watched(sheet);

    // Chosen on the model and not in the sheet, to show that the sheet follows its model when that
    // closes.
    shown.model().switcher().selectWyrleFromSwitcher(chatsW2);
    EXPECT_TRUE(pumpUntil([&] { return !watched || !watched->isVisible(); }));
    // The switch to W2 runs as a task, so the title is read only after the tasks have ended.
    EXPECT_TRUE(pumpUntil([&] { return shown.model().tasks().runningCount() == 0; }));
    EXPECT_EQ(button("wyrle-switcher")->accessibleName(), QStringLiteral("Wyrle: W2"));

    // Closed by the person: nothing follows, and it opens again.
    clickThroughWindow(*button("wyrle-switcher"));
    // Looked up afresh, because the pointer from the first opening may no longer be valid.
    sheet = shown.window()->findChild<QDialog *>(QStringLiteral("WyrleSwitcherSheet"));
    ASSERT_TRUE(sheet);
    // reject() is also what a QDialog does on Escape. The model has to hear of it, or
    // showSwitcher() would stay true with no sheet on screen.
    sheet->reject();
    EXPECT_FALSE(shown.model().switcher().showSwitcher());
    EXPECT_EQ(shown.model().viewModel().navigation().path(), QList<PathRoute>());
}

TEST_F(MobileChatsRootViewTest, EscapeInTheSearchFieldEndsTheSearch)
{
    MobileChatsRootView &shown = showView();
    auto *field = shown.findChild<QLineEdit *>(QStringLiteral("mobile-chats-search"));
    ASSERT_TRUE(field && field->isVisible());
    // The press gives the field the focus, which decides where the typed Escape goes later.
    clickThroughWindow(*field);
    QTest::keyClicks(field, QStringLiteral("budget"));
    // Shows that typing reached the model. Without this the empty search text at the end would
    // prove nothing.
    ASSERT_EQ(shown.model().viewModel().threadSearchText(), QStringLiteral("budget"));

    // Sent to the window and not to the field, so it arrives by way of the focus, as it would from
    // a keyboard.
    QTest::keyClick(shown.window()->windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(shown.model().viewModel().threadSearchText(), QString());
}

TEST_F(MobileChatsRootViewTest, AConversationsBarIsTheOnlyHeaderOverItsScreen)
{
    // Only the draft page is replaced, by a chat view with a bar of its own. The other pages stay
    // the named ones, which is why the assets page can be recognised by its object name further
    // down.
    MobileChatsPageFactory pages = test::namedMobileChatsPages();
    pages.draftThread = [](const MobileChatsStackPage &, MobileChatsRootModel &model, QWidget *parent) -> QWidget * {
        // The back callback is kept by the page, so it holds the model weakly and does nothing
        // once the model is gone.
        const QPointer<MobileChatsRootModel> owner(&model);
        return new MobileWyrleChatView(
            new MobileWyrleChatBarModel(model.dependencies().notifications, {}, std::nullopt),
            {.onBack =
                    [owner] {
                        if (owner)
                            owner->popTopPage();
                    }},
            parent);
    };
    MobileChatsRootView &shown = showView(std::move(pages));
    QAbstractButton *back = button("mobile-chats-back");
    clickThroughWindow(*button("new-thread"));
    // A page has been pushed, yet the tab's back button stays hidden, because this page brings its
    // own.
    EXPECT_FALSE(back->isVisible());
    QAbstractButton *barBack = button("conversation-back");
    ASSERT_TRUE(barBack);
    EXPECT_TRUE(barBack->isVisible());
    saveGrab(shown, QStringLiteral("mobile-chats-conversation"));

    // The conversation's assets are a page of the tab, under its header.
    shown.model().pages().heldShowsAssets().set(true);
    // Setting the flag on the held pages is enough to put the assets page on top. That page has no
    // bar, so the tab's back button comes into view.
    EXPECT_EQ(shown.topPage()->objectName(), QStringLiteral("AssetLibraryView"));
    EXPECT_TRUE(back->isVisible());
    clickThroughWindow(*back);
    // Back undoes one step at a time: the first press removes the assets only, and the
    // conversation under them hides the tab's back button again. The draft itself goes with the
    // press on the bar's own button.
    EXPECT_FALSE(shown.model().viewModel().navigation().pushed().conversationAssets);
    EXPECT_FALSE(back->isVisible());

    clickThroughWindow(*barBack);
    EXPECT_EQ(shown.model().viewModel().navigation().draftWyrle(), std::nullopt);
    EXPECT_TRUE(button("new-thread")->isVisible());
}

TEST_F(MobileChatsRootViewTest, ASheetAskedForOffScreenOpensWhenTheTabShows)
{
    // Built without showView(), which would already have shown the view before the sheet is asked
    // for.
    view = std::make_unique<MobileChatsRootView>(MobileChatsRootView::Dependencies{
        .model = rootDependencies(),
        .pages = test::namedMobileChatsPages(),
        .announcer = viewAnnouncer,
    });
    // The request is kept in the model while the view is hidden. No dialog may exist yet, and the
    // first show has to pick the request up.
    view->model().sheets().presentAddProviderKey({.id = QUuid::createUuid(), .provider = QStringLiteral("anthropic")});
    EXPECT_FALSE(view->window()->findChild<QDialog *>(QStringLiteral("AddProviderKeySheet")));

    view->resize(420, 640);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    auto *sheet = view->window()->findChild<QDialog *>(QStringLiteral("AddProviderKeySheet"));
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(pumpUntil([&] { return sheet->isVisible(); }));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->reject();
    // If the request outlived the dialog, the model would go on asking for a sheet the person has
    // closed.
    EXPECT_EQ(view->model().sheets().addProviderKeyRequest(), std::nullopt) << "closing the sheet ends its request";
}

TEST_F(MobileChatsRootViewTest, AFailedRenameShowsItsAlertUntilOkClosesIt)
{
    MobileChatsRootView &shown = showView();
    MobileChatsViewModel &chats = shown.model().viewModel();
    const Thread thread = chatsThread(QStringLiteral("t1"), chatsW1, 1, QStringLiteral("Plans"));
    // The rename works on a thread of the list, so the list gets it first.
    chats.insertThreadIfMissing(thread);
    // Without an automatic answer the update stays open until the test fails it by hand.
    manager.updates.autoReply = {};
    shown.model().sheets().commitRename({.thread = thread, .attempt = attempt(FeatureAction::threadRename)},
        QStringLiteral("Trip"));
    // The rename is sent from a task, so there may be no call to fail yet. The wait makes sure
    // that failWaiting() meets one.
    ASSERT_TRUE(pumpUntil([&] { return !manager.updates.calls.isEmpty(); }));
    manager.updates.failWaiting(chatsHttpFailure());
    // The failure travels back through the model before the alert can exist, so the title is
    // awaited first and the alert looked up after it.
    ASSERT_TRUE(pumpUntil([&] { return chats.threadActions().threadActionFailureTitle().has_value(); }));

    auto *alert = shown.window()->findChild<QMessageBox *>(QStringLiteral("thread-action-failure"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(pumpUntil([&] { return alert->isVisible(); }));
    EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
    EXPECT_EQ(alert->text(), *chats.threadActions().threadActionFailureTitle());
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Try again."));
    saveGrab(*alert, QStringLiteral("mobile-chats-thread-action-failure"));

    // value(0) gives null instead of an invalid access when the alert has no buttons, and the
    // ASSERT below catches that.
    QAbstractButton *ok = alert->buttons().value(0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    ok->click();
    // Closing the alert must also clear the title in the model, since the title is what calls the
    // alert up.
    EXPECT_EQ(chats.threadActions().threadActionFailureTitle(), std::nullopt);
}

} // namespace
} // namespace quorell::test
