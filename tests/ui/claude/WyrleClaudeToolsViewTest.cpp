// A wyrle's Claude tools page in a window over the deferred backend: what
// each section shows, the loading and failed states, the turn-off
// confirmation and the host entry, driven through the window.

#include "ui/claude/WyrleClaudeToolsView.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/claude/WyrleClaudeToolsPageFixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class WyrleClaudeToolsViewTest : public ::testing::Test
{
protected:
    // Drops the view while the harness it works against still exists, then pumps so that events
    // left over from its destruction run before the next test.
    void TearDown() override
    {
        view.reset();
        pumpEvents();
    }

    // Pass false when the test holds the allowance reply back, or the wait would run out. The wait
    // is an EXPECT because a function returning a reference can't use ASSERT; a timeout marks the
    // test failed and still returns the view. Anything the page should load has to be set on the
    // harness before this call.
    WyrleClaudeToolsView &showView(bool waitForAllowance = true)
    {
        view = std::make_unique<WyrleClaudeToolsView>(QStringLiteral("w"), QStringLiteral("Design"),
            QStringLiteral("a"), harness.dependencies());
        view->resize(600, 900);
        view->show();
        if (waitForAllowance)
            EXPECT_TRUE(pumpUntil([this] { return view->model().tools().allowance().has_value(); }));
        pumpEvents();
        return *view;
    }

    // Labels come first and then buttons, so the order says nothing about the layout; look texts
    // up by content. isVisibleTo() leaves out what is hidden inside the page without depending on
    // whether the window itself is on screen.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>()) {
            if (label->isVisibleTo(view.get()) && !label->text().isEmpty())
                texts.append(label->text());
        }
        for (const QAbstractButton *button : view->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(view.get()) && !button->text().isEmpty())
                texts.append(button->text());
        }
        return texts;
    }

    // Finds a control by the name a screen reader would speak, skipping hidden widgets that share
    // it. A miss is recorded with ADD_FAILURE, which fails the test but doesn't stop it.
    template <typename T = QAbstractButton>
    T &named(const QString &accessibleName) const
    {
        for (T *widget : view->findChildren<T *>()) {
            if (widget->accessibleName() == accessibleName && widget->isVisibleTo(view.get()))
                return *widget;
        }
        ADD_FAILURE() << "nothing named " << accessibleName.toStdString();
        return *view->findChild<T *>();
    }

    // Null while no such box exists under the view, so callers either assert on it or poll until
    // it appears.
    QMessageBox *openBox(const QString &name) const { return view->findChild<QMessageBox *>(name); }

    // Members are destroyed from the last to the first, so the view goes before the harness whose
    // dependencies it was given, and the theme goes last.
    const AppTheme theme;
    WyrleClaudeToolsPageHarness harness;
    std::unique_ptr<WyrleClaudeToolsView> view;
};

TEST_F(WyrleClaudeToolsViewTest, ALoadedAllowanceShowsEverySection)
{
    harness.allowance.folders = {claudeFolder("src"), claudeFolder("old")};
    // The second thread has no title and is archived, which is what brings out "Untitled" and the
    // "Archived" suffix.
    harness.threads = {{.threadId = QStringLiteral("t1"), .title = QStringLiteral("Release plan"), .archived = false},
        {.threadId = QStringLiteral("t2"), .title = std::nullopt, .archived = true}};
    // Each permission takes another path to its label. p1 has both a command and an allowed
    // folder: "make", "in SRC". p2 points to "gone", a folder not in the allowance, so no folder
    // is named. p3 has no command text and falls back to "A command", with "in OLD".
    harness.always = {standingPermission("p1", "src"),
        {.id = QStringLiteral("p2"),
            .kind = QStringLiteral("edit"),
            .folderId = QStringLiteral("gone"),
            .command = std::nullopt},
        {.id = QStringLiteral("p3"),
            .kind = QStringLiteral("command"),
            .folderId = QStringLiteral("old"),
            .command = std::nullopt}};
    WyrleClaudeToolsView &page = showView();
    // showView() waits for the allowance alone; the standing permissions need a wait of their own.
    ASSERT_TRUE(pumpUntil([&] { return page.model().tools().always().size() == 3; }));
    pumpEvents();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Claude in Design"));

    const QStringList texts = shownTexts();
    for (const QString &expected : {QStringLiteral("Folders Claude Can Use"),
             QString::fromUtf8(
                 "These are the folders in Settings → This Computer on the computer Claude runs on; add or "
                 "remove folders there. A thread in Design picks one of the folders that are on."),
             QStringLiteral("Release plan"), QStringLiteral("Untitled"),
             QString::fromUtf8("Don’t Ask is on in this thread · Archived"),
             QString::fromUtf8("Turning this off turns Don’t Ask off in every thread."), QStringLiteral("github.com"),
             QStringLiteral("make"), QStringLiteral("in SRC"), QStringLiteral("Edit files"),
             QStringLiteral("A command"), QStringLiteral("in OLD")}) {
        // Matched with contains() since a label may hold more than the expected words, as when a
        // thread's Don’t Ask line also says it is archived.
        EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [&](const QString &t) { return t.contains(expected); }))
            << expected.toStdString();
    }
    // The computer's folders in its order, then the allowed one it lacks.
    QStringList folders;
    for (const QCheckBox *box : page.findChildren<QCheckBox *>(QStringLiteral("ClaudeToolsFolder")))
        folders.append(box->text() + (box->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off")));
    EXPECT_EQ(folders, (QStringList{QStringLiteral("SRC on"), QStringLiteral("DOCS off"), QStringLiteral("OLD on")}));
    EXPECT_TRUE(named(QString::fromUtf8("Turn off Don’t Ask in Release plan")).isEnabled());
    EXPECT_TRUE(named(QStringLiteral("Remove A command in OLD")).isEnabled());
    EXPECT_TRUE(named(QStringLiteral("Remove Edit files")).isEnabled()) << "no folder named for a folder not allowed";
    saveGrab(page, QStringLiteral("WyrleClaudeToolsView-loaded"));
}

TEST_F(WyrleClaudeToolsViewTest, AnAllowanceThatWillNotLoadOffersTryAgain)
{
    // An empty optional from autoReply leaves the read pending, so the test decides when and how
    // each one ends through calls.last().reply. Both have to be in place before the page is shown
    // and starts reading.
    harness.backend->allowanceReads.autoReply = [](const QString &) { return std::optional<ClaudeToolsAllowance>(); };
    harness.backend->macFolderReads.autoReply = [](const QString &) -> std::optional<ClaudeMacFolders> {
        return std::nullopt;
    };
    WyrleClaudeToolsView &page = showView(false);
    EXPECT_TRUE(page.findChild<QWidget *>(QStringLiteral("ClaudeToolsLoading"))->isVisibleTo(&page));
    saveGrab(page, QStringLiteral("WyrleClaudeToolsView-loading"));

    // Only the allowance read fails here. The folder read is still pending, which is why Try Again
    // brings the allowance calls to 2 and leaves the folder calls at 1.
    harness.backend->allowanceReads.calls.last().reply.fail(claudeToolsHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return page.model().tools().loadFailed(); }));
    EXPECT_TRUE(shownTexts().contains(QString::fromUtf8("Folders and permissions couldn’t load.")));
    saveGrab(page, QStringLiteral("WyrleClaudeToolsView-failed"));
    clickThroughWindow(named(QStringLiteral("Try Again, folders and permissions")));
    EXPECT_EQ(harness.backend->allowanceReads.calls.size(), 2);
    EXPECT_EQ(harness.backend->macFolderReads.calls.size(), 1) << "only the allowance is read again";

    // The computer went offline: only what is allowed, still switchable off.
    harness.backend->macFolderReads.calls.last().reply.fail(claudeToolsHttpFailure(409));
    // last() is now the read made by Try Again; the first one has already been answered with the
    // failure.
    harness.backend->allowanceReads.calls.last().reply.finish(harness.allowance);
    ASSERT_TRUE(pumpUntil([&] { return page.model().tools().allowance().has_value(); }));
    pumpEvents();
    EXPECT_TRUE(shownTexts().contains(QString::fromUtf8(
        "The computer Claude runs on isn’t connected, so its other folders can’t be listed. You can still turn these off.")));
    // With no list from the computer, the single box left is the one folder the allowance holds.
    EXPECT_EQ(page.findChildren<QCheckBox *>(QStringLiteral("ClaudeToolsFolder")).size(), 1);
}

TEST_F(WyrleClaudeToolsViewTest, AFolderIsTurnedOffOnlyAfterTheConfirmation)
{
    WyrleClaudeToolsView &page = showView();
    // findChild() returns the first match, and the page lists SRC first.
    QCheckBox *src = page.findChild<QCheckBox *>(QStringLiteral("ClaudeToolsFolder"));
    ASSERT_TRUE(src && src->isChecked());
    clickThroughWindow(*src);
    QMessageBox *confirmation = openBox(QStringLiteral("ClaudeToolsTurnOffConfirmation"));
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->text(), QStringLiteral("Turn off SRC in Design?"));
    // A check box flips on a click by itself, so the page has to hold it on until the question is
    // answered.
    EXPECT_TRUE(src->isChecked()) << "still on while the question is open";
    saveGrab(*confirmation, QStringLiteral("WyrleClaudeToolsView-turn-off"));

    // button() gives null when the box has no standard Cancel; the last button in its list is
    // clicked then.
    confirmation->button(QMessageBox::Cancel) ? confirmation->button(QMessageBox::Cancel)->click()
                                              : confirmation->buttons().last()->click();
    pumpEvents();
    EXPECT_FALSE(page.model().turningOff());
    EXPECT_TRUE(harness.backend->changes.calls.isEmpty());
    EXPECT_TRUE(src->isChecked());

    // Cancelling settles nothing for later: the next click has to ask again, and the box is looked
    // up anew.
    clickThroughWindow(*src);
    confirmation = openBox(QStringLiteral("ClaudeToolsTurnOffConfirmation"));
    ASSERT_TRUE(confirmation);
    for (QAbstractButton *button : confirmation->buttons()) {
        if (button->text() == QStringLiteral("Turn Off"))
            button->click();
    }
    pumpEvents();
    // The request carries the whole folder list as it should become, not the one folder removed:
    // SRC was the only one, so the list is empty. Don’t Ask goes along unchanged.
    ASSERT_EQ(harness.backend->changes.argsSent(), QStringList{QStringLiteral(R"({"dont_ask":true,"folders":[]})")});
    harness.acceptChange();
    ASSERT_TRUE(pumpUntil([&] { return page.model().tools().allowance()->folders.isEmpty(); }));
    pumpEvents();
    const QStringList texts = shownTexts();
    // The sentence is added after the section's usual text, so only the end of the label is
    // compared.
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const QString &t) {
        return t.endsWith(QStringLiteral(" With none on, Claude has no file or command tools here."));
    }));
}

TEST_F(WyrleClaudeToolsViewTest, TheHostEntryAddsWithReturnAndAlertsWhatItRefuses)
{
    WyrleClaudeToolsView &page = showView();
    QLineEdit &entry = named<QLineEdit>(QStringLiteral("Host to allow"));
    QAbstractButton &add = named(QStringLiteral("Add host"));
    entry.setFocus();
    // Blank input counts as no host: the button stays off, and Return, which doesn't go through
    // the button, must send nothing either.
    QTest::keyClicks(&entry, QStringLiteral("  \t"));
    EXPECT_FALSE(add.isEnabled());
    QTest::keyClick(&entry, Qt::Key_Return);
    EXPECT_TRUE(harness.backend->changes.calls.isEmpty());

    entry.clear();
    QTest::keyClicks(&entry, QStringLiteral("localhost"));
    // The button only asks for text that isn't blank. Whether it is a host name is checked on
    // adding, so "localhost" gets this far and is then refused.
    EXPECT_TRUE(add.isEnabled());
    clickThroughWindow(add);
    QMessageBox *alert = nullptr;
    // The assignment inside the condition keeps the box that ended the wait, so it needs no second
    // lookup.
    ASSERT_TRUE(pumpUntil([&] { return (alert = openBox(QStringLiteral("ClaudeToolsAlert"))) != nullptr; }));
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Claude"));
    EXPECT_EQ(alert->text(),
        QString::fromUtf8("“localhost” isn’t a host name. Enter one like github.com or *.example.com."));
    saveGrab(*alert, QStringLiteral("WyrleClaudeToolsView-alert"));
    alert->buttons().first()->click();
    pumpEvents();
    EXPECT_FALSE(page.model().errorMessage());
    // Closing the alert clears the model's error but leaves the entry alone, so a typing mistake
    // can be corrected in place.
    EXPECT_EQ(entry.text(), QStringLiteral("localhost"));

    // The refused text is still there; selecting it makes the typed host replace it instead of
    // being appended.
    entry.selectAll();
    QTest::keyClicks(&entry, QStringLiteral("Docs.Example.com"));
    QTest::keyClick(&entry, Qt::Key_Return);
    ASSERT_EQ(harness.backend->changes.calls.size(), 1);
    // The entry still holds text here, so the pending change is what turns the button off. The
    // entry is emptied after the change is accepted.
    EXPECT_FALSE(add.isEnabled()) << "one allowance change at a time";
    harness.acceptChange();
    ASSERT_TRUE(pumpUntil([&] { return entry.text().isEmpty(); }));
    // The host was typed as "Docs.Example.com"; it is announced and listed in lower case.
    EXPECT_EQ(harness.announcer.texts(), QStringList{QStringLiteral("docs.example.com allowed")});
    pumpEvents();
    EXPECT_TRUE(named(QStringLiteral("Remove docs.example.com")).isEnabled());
}

} // namespace
} // namespace quorell::test
