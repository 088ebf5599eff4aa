// The content column hosting the chosen screen, the unavailable notice, the
// thread pane's menu, focused values and its sheet and confirmation.

#include "ui/shell/ShellContentView.h"

#include "tests/viewmodels/shell/ShellContentFixture.h"
#include "tests/ui/NamedShellPanes.h"
#include "ui/design/StonePalette.h"
#include "ui/focus/FocusedValues.h"
#include "ui/shell/RenameThreadSheet.h"
#include "ui/shell/ShellCommandKeys.h"
#include "ui/shell/ThreadActionsMenu.h"
#include "viewmodels/shell/ThreadCommandActions.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

using namespace quorell;

using test::contentWyrle;
using test::navTab;
using test::navThread;
using test::navW1;
using test::navW2;

namespace {

// Renders the widget to a PNG in a grabs directory beside the one holding the test binary,
// creating it when missing. A failed write is reported without stopping the test.
void saveContentGrab(QWidget &widget, const QString &name)
{
    const QImage image = widget.grab().toImage();
    const QDir grabs(QCoreApplication::applicationDirPath() + QStringLiteral("/../grabs"));
    grabs.mkpath(QStringLiteral("."));
    EXPECT_TRUE(image.save(grabs.filePath(name + QStringLiteral(".png"))));
}

QStringList threadMenuTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions())
        texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

// Puts a real, shown window around the view, on top of the navigator, content and recorded results
// that the base fixture supplies. Tests steer the navigator or content, then read the view and
// look for sheets and message boxes under the window.
class ShellContentViewTest : public test::ShellContentFixture
{
protected:
    void SetUp() override
    {
        ShellContentFixture::SetUp();
        navigator->selectWyrle(navW1);
        // The second, shared wyrle matters: it gives a thread of the first one somewhere to be
        // shared to, which the menu and composer tests below rely on.
        makeContent(
            {.wyrle = contentWyrle(navW1), .wyrles = {contentWyrle(navW1), contentWyrle(navW2, WyrleType::shared)}});
        window = std::make_unique<QWidget>();
        window->resize(640, 420);
        view = new ShellContentView(*content, test::namedShellPanes(), window.get());
        view->resize(640, 420);
        window->show();
        QApplication::setActiveWindow(window.get());
        // A fatal failure here skips the test body. The tests need an exposed window because they
        // check visibility and send a real click through its window handle.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The view was built on the content, so it goes with its window before the base fixture
        // tears down its own state.
        window.reset();
        ShellContentFixture::TearDown();
    }

    // Searches the current toolbar items by object name and gives null when the screen shown has
    // no such button. Call it again after a pane change, since the items then belong to another
    // screen.
    QToolButton *threadActionsButton() const
    {
        for (const QPointer<QWidget> &item : view->toolbarItems()) {
            if (item && item->objectName() == QStringLiteral("thread-actions"))
                return qobject_cast<QToolButton *>(item.data());
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> window;
    ShellContentView *view = nullptr;
};

TEST_F(ShellContentViewTest, RebuildsTheScreenOnlyWhenItsIdentityChanges)
{
    ASSERT_TRUE(view->screen());
    EXPECT_EQ(view->screen()->objectName(), QStringLiteral("WyrleOverviewView"));
    // A guarded pointer tells a kept screen from a replaced one: it turns null when the widget is
    // destroyed.
    const QPointer<QWidget> overview = view->screen();

    // New values, same wyrle: the screen stays and learns them.
    content->setInputs({.wyrle = contentWyrle(navW1), .isLoadingRoles = true});
    EXPECT_EQ(view->screen(), overview.data());
    EXPECT_TRUE(overview->property("isLoadingRoles").toBool());

    navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1))), navW1);
    // No event loop runs here, so widgets released with deleteLater stay alive until their
    // deferred deletions are delivered by hand. Without this the old overview could still exist at
    // the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(overview.isNull());
    EXPECT_EQ(view->screen()->objectName(), QStringLiteral("SharedProposalThreadHost"));
    EXPECT_TRUE(view->screen()->findChild<QWidget *>(QStringLiteral("EnhancedChatView")));

    // A thread of another wyrle: only the background.
    navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t2"), navW2))), navW1);
    EXPECT_EQ(view->screen(), nullptr);
    EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("unavailable-notice")), nullptr);
    const QImage bare = view->grab().toImage();
    EXPECT_EQ(bare.pixelColor(bare.width() / 2, bare.height() / 2), stoneColor(StoneColor::background, *view));
}

TEST_F(ShellContentViewTest, ForeignWyrleSettingsShowTheUnavailableNotice)
{
    // The tab asks for the settings of navW2 while the pane belongs to navW1, and that mismatch
    // brings up the notice. A foreign thread, by contrast, leaves the pane bare.
    navigator->openPlace(WorkspaceTab(QStringLiteral("wyrle-settings-w2"), WorkspaceTabType::wyrleSettings(navW2),
                             QStringLiteral("Wyrle Settings")),
        navW1);
    const auto *notice = view->findChild<QLabel *>(QStringLiteral("unavailable-notice"));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text(), QStringLiteral("This wyrle is no longer available."));
    EXPECT_EQ(notice->textFormat(), Qt::PlainText);
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), stoneColor(StoneColor::textTertiary, *view));
    EXPECT_TRUE(notice->isVisible());
    // Text in the middle of the pane, in the tertiary colour over the background.
    const QImage image = view->grab().toImage();
    // Walks the middle row from the left and stops at the first pixel that differs from the
    // background. One is enough to show that the notice is painted, not merely present as a
    // widget.
    bool inked = false;
    for (int x = 0; x < image.width() && !inked; ++x)
        inked = image.pixelColor(x, image.height() / 2) != stoneColor(StoneColor::background, *view);
    EXPECT_TRUE(inked);
    saveContentGrab(*view, QStringLiteral("ShellContentUnavailable"));
}

TEST_F(ShellContentViewTest, ThreadActionsMenuFollowsTheWyrleAndTheThread)
{
    struct Case
    {
        QString name;
        Wyrle pane;
        bool archived;
        QStringList items;
    };
    // Row one has a personal pane and a shared navW2, so Share as Proposal appears between two
    // separators, eight entries in all. Row two makes the pane itself shared: that entry and one
    // separator go, leaving six. Row three keeps the shared pane and archives the thread, which
    // only turns Archive into Unarchive.
    const Case cases[] = {
        {QStringLiteral("personal wyrle, a shared one exists"), contentWyrle(navW1), false,
            {QStringLiteral("Copy Thread as Markdown"), QStringLiteral("--"), QStringLiteral("Share as Proposal…"),
                QStringLiteral("--"), QStringLiteral("Rename…"), QStringLiteral("Archive"), QStringLiteral("Delete…"),
                QStringLiteral("Show Details")}},
        {QStringLiteral("shared wyrle"), contentWyrle(navW1, WyrleType::shared), false,
            {QStringLiteral("Copy Thread as Markdown"), QStringLiteral("--"), QStringLiteral("Rename…"),
                QStringLiteral("Archive"), QStringLiteral("Delete…"), QStringLiteral("Show Details")}},
        {QStringLiteral("archived thread"), contentWyrle(navW1, WyrleType::shared), true,
            {QStringLiteral("Copy Thread as Markdown"), QStringLiteral("--"), QStringLiteral("Rename…"),
                QStringLiteral("Unarchive"), QStringLiteral("Delete…"), QStringLiteral("Show Details")}},
    };
    for (const Case &c : cases) {
        content->setInputs({.wyrle = c.pane, .wyrles = {contentWyrle(navW1), contentWyrle(navW2, WyrleType::shared)}});
        Thread thread = navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans"));
        thread.isArchived = c.archived;
        navigator->openPlace(navTab(WorkspaceTabType::thread(thread)), navW1);
        QToolButton *button = threadActionsButton();
        ASSERT_TRUE(button) << c.name.toStdString();
        EXPECT_EQ(button->toolTip(), QStringLiteral("Thread Actions"));
        QMenu &menu = *button->menu();
        // The menu is not popped up here, so the signal that precedes showing is sent by hand to
        // let its entries be brought up to date before they are read.
        Q_EMIT menu.aboutToShow();
        EXPECT_EQ(threadMenuTexts(menu), c.items) << c.name.toStdString();
        EXPECT_FALSE(menu.actions().first()->isEnabled()) << "nothing readable to copy yet";
        if (c.name == QStringLiteral("personal wyrle, a shared one exists")) {
            menu.adjustSize();
            saveContentGrab(menu, QStringLiteral("ShellContentThreadActionsMenu"));
        }
        navigator->openOverview();
    }
}

TEST_F(ShellContentViewTest, AToolbarButtonWhoseMenuChangesThePaneOutlivesItsMenu)
{
    navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1))), navW1);
    const QPointer<QToolButton> button = threadActionsButton();
    ASSERT_TRUE(button);
    // Where the window's toolbar would show it.
    button->setParent(window.get());
    button->move(8, 8);
    button->show();
    // Chosen from the menu, which runs its own loop inside the button's
    // press: the pane changes while the button is still in that press.
    bool stillThere = false;
    QTimer chooser;
    // The click further down does not return while the menu is open, so the pane change has to
    // come from a timer running inside the menu's own loop. Ticks before the popup exists do
    // nothing.
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        chooser.stop();
        navigator->openOverview();
        // Recorded while the menu is still open, because after the click returns the moment can no
        // longer be observed.
        stillThere = !button.isNull();
        EXPECT_FALSE(threadActionsButton()) << "the overview has no thread actions";
        // Ends the menu's loop, which lets the click return.
        menu->close();
    });
    chooser.start(10);
    // Sent to the window handle in window coordinates, so the press reaches the button through
    // Qt's usual delivery and opens the menu as a user's would.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
        button->mapTo(window.get(), button->rect().center()));
    EXPECT_TRUE(stillThere) << "deleted while its menu ran";
    // The button has to survive the menu but not linger: once the press is over, its deferred
    // deletion is delivered and the guard must be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull()) << "kept after its menu returned";
}

TEST_F(ShellContentViewTest, ThreadPanePublishesItsCommandsButNoCopyWhileNothingIsReadable)
{
    navigator->openPlace(navTab(WorkspaceTabType::thread(navThread(QStringLiteral("t1"), navW1))), navW1);
    ASSERT_TRUE(view->screen());
    const auto *commands =
        std::any_cast<ThreadCommandActions>(focus::find(view->screen(), ThreadCommandActionsKey::name));
    ASSERT_TRUE(commands);
    EXPECT_TRUE(bool(commands->shareAsProposal));
    // The copy command is left out entirely instead of being published in a disabled state, unlike
    // the menu entry, which is present but disabled.
    EXPECT_EQ(focus::find(view->screen(), CopyThreadMarkdownKey::name), nullptr);

    commands->rename(AnalyticsEntryPoint::menuCommand);
    auto *sheet = window->findChild<RenameThreadSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(ShellContentViewTest, DeleteConfirmationEmitsOnceAndCancelEmitsNothing)
{
    const Thread thread = navThread(QStringLiteral("t1"), navW1);
    content->startDelete(thread, AnalyticsEntryPoint::toolbar);
    auto *box = window->findChild<QMessageBox *>(QStringLiteral("delete-thread-confirmation"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QStringLiteral("Delete “Untitled”?"));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), QStringLiteral("The thread and its messages are removed."));
    saveContentGrab(*box, QStringLiteral("ShellContentDeleteConfirmation"));
    // Copied before the click, since confirming clears deletingThread().
    const FeatureAttempt confirmed = content->deletingThread()->attempt;
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("delete-thread-confirm")), Qt::LeftButton);
    EXPECT_EQ(threadActions.size(), 1);
    EXPECT_FALSE(content->deletingThread());
    // Confirming hands over one thread action and records no result for the attempt at this point;
    // dismissing, further down, records a cancelled one.
    EXPECT_TRUE(resultsOf(confirmed).isEmpty());

    // The answered box must be gone before the second round, or the lookup by name could return it
    // instead of the new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QMessageBox *>(), nullptr) << "the answered box is gone";
    content->startDelete(thread, AnalyticsEntryPoint::toolbar);
    const FeatureAttempt dismissed = content->deletingThread()->attempt;
    box = window->findChild<QMessageBox *>(QStringLiteral("delete-thread-confirmation"));
    box->reject();
    EXPECT_EQ(threadActions.size(), 1);
    EXPECT_EQ(resultsOf(dismissed), QStringList{QStringLiteral("cancelled")});
}

TEST_F(ShellContentViewTest, AnotherWyrleClosesTheRenameSheetAndCancelsItsAttempt)
{
    content->startRename(navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans")), AnalyticsEntryPoint::toolbar);
    const FeatureAttempt attempt = content->renamingThread()->attempt;
    QPointer<RenameThreadSheet> sheet = window->findChild<RenameThreadSheet *>();
    ASSERT_TRUE(sheet);

    navigator->selectWyrle(navW2);
    content->setInputs({.wyrle = contentWyrle(navW2)});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet.isNull());
    EXPECT_EQ(resultsOf(attempt), QStringList{QStringLiteral("cancelled")});
    EXPECT_TRUE(threadActions.isEmpty());
}

TEST_F(ShellContentViewTest, RenamingThroughTheSheetCommitsBeforeItCloses)
{
    content->startRename(navThread(QStringLiteral("t1"), navW1, QStringLiteral("Plans")), AnalyticsEntryPoint::toolbar);
    const FeatureAttempt attempt = content->renamingThread()->attempt;
    auto *sheet = window->findChild<RenameThreadSheet *>();
    ASSERT_TRUE(sheet);
    // Commits without any edit, so the title sent is the “Plans” the sheet was opened with.
    sheet->rename();
    ASSERT_EQ(threadActions.size(), 1);
    EXPECT_EQ(threadActions[0].title, QStringLiteral("Plans"));
    EXPECT_FALSE(content->renamingThread());
    // As with a confirmed delete, the commit leaves the attempt without a result; a cancelled one
    // here would mean that closing the sheet was taken for a dismissal.
    EXPECT_TRUE(resultsOf(attempt).isEmpty());
}

} // namespace

namespace {

TEST_F(ShellContentViewTest, OverviewToolbarOpensTheWyrleSettingsAndShareShowsTheComposer)
{
    QToolButton *settings = nullptr;
    for (const QPointer<QWidget> &item : view->toolbarItems()) {
        if (item && item->objectName() == QStringLiteral("wyrle-settings-button"))
            settings = qobject_cast<QToolButton *>(item.data());
    }
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->toolTip(), QStringLiteral("Wyrle Settings"));
    settings->click();
    EXPECT_EQ(view->screen()->objectName(), QStringLiteral("WyrleSettingsView"));

    content->startShare(navThread(QStringLiteral("t1"), navW1), AnalyticsEntryPoint::toolbar);
    auto *composer = window->findChild<QDialog *>(QStringLiteral("ProposalComposerSheet"));
    ASSERT_TRUE(composer);
    // Of the two wyrles from SetUp, navW1 is personal and navW2 shared, so the composer is offered
    // navW2 alone.
    EXPECT_EQ(composer->property("wyrleIds").toStringList(), QStringList{navW2});
    const FeatureAttempt attempt = content->sharingThread()->attempt;
    composer->reject();
    EXPECT_FALSE(content->sharingThread());
    EXPECT_EQ(resultsOf(attempt), QStringList{QStringLiteral("cancelled")});
}

} // namespace
