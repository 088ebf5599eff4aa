/*
 * Drives the thread settings sheet, first on its own and then through the chip that opens it, with
 * a fake clock so that resets happen on demand. openSheet builds the sheet from one settings
 * value, the helpers read back what it shows, and later values arrive through setClaude while it
 * stays open. The chip tests reuse that window and log but let the chip create the sheet, with
 * isOpen as the state both sides share. The log collects choices, flag changes and opened
 * connections, so the order of effects can be checked as well as the effects.
 */
#include "ui/composer/ClaudeThreadSheet.h"

#include "tests/support/FakeClock.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/composer/ClaudeControlsTestSupport.h"
#include "ui/composer/ClaudeChipFace.h"
#include "ui/composer/ClaudeControlButton.h"
#include "ui/composer/ClaudeSheetChip.h"
#include "ui/composer/ClaudeSheetLine.h"
#include "ui/design/Typography.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Fixed in UTC, so the resets derived from it don't depend on the machine's time zone. The
// fixture's clock starts at the same instant, which makes a usage stamped with it current when the
// sheet opens.
const QDateTime claudeSheetNow(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

// The context reading has no reset time; the five-hour one resets 3600 seconds after the start, at
// 10:00 UTC.
ClaudeUsage claudeSheetUsage()
{
    return ClaudeUsage{.readings = {ClaudeUsage::Reading{.kind = ClaudeUsage::Reading::Kind::context, .fraction = 0.42},
                           ClaudeUsage::Reading{.kind = ClaudeUsage::Reading::Kind::fiveHour,
                               .fraction = 0.86,
                               .resetsAt = claudeSheetNow.addSecs(3600)}},
        .now = claudeSheetNow};
}

// A sheet over a shown window, in the app's light theme.
class ClaudeThreadSheetTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no sheet is opened over a
    // window that never appeared.
    void SetUp() override
    {
        window.resize(480, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Sets the member that the helpers below dereference without a null check, so a test calls
    // this before any of them. The exposure check is an EXPECT because ASSERT macros need a
    // function that returns void.
    ClaudeThreadSheet &openSheet(const ComposerClaude &claude)
    {
        sheet = new ClaudeThreadSheet(claude, clock, &window);
        sheet->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return *sheet;
    }

    // Gives "object name: value" for each row that isn't hidden, in the order findChildren meets
    // them, so an expected list fixes the order of rows as well as their values. Each row button
    // must contain a ClaudeSheetLine, since its value is read unchecked.
    QStringList shownRows() const
    {
        QStringList rows;
        for (ClaudeControlButton *row : sheet->findChildren<ClaudeControlButton *>()) {
            if (row->isVisibleTo(sheet))
                rows.append(row->objectName() + u8(": ") + row->findChild<ClaudeSheetLine *>()->value());
        }
        return rows;
    }

    // False both for a missing label and for a hidden one, so a test doesn't depend on which way
    // the sheet takes a label away.
    bool showsLabel(const char *name) const
    {
        const auto *label = sheet->findChild<QLabel *>(u8(name));
        return label && label->isVisibleTo(sheet);
    }

    // Needs the label to exist, though it may be hidden; showsLabel is the check that tolerates a
    // missing one.
    QString labelText(const char *name) const { return sheet->findChild<QLabel *>(u8(name))->text(); }

    // Members are destroyed in reverse order: the window and the widgets still inside it go before
    // the log, the theme and the clock.
    FakeClock clock{claudeSheetNow};
    test::AppTheme appTheme;
    ClaudeControlsLog log;
    QWidget window;
    // Stays null in the chip tests, which ask the chip for its sheet instead.
    ClaudeThreadSheet *sheet = nullptr;
};

// The footer, footnote and detail texts are compared with what the value's own functions return,
// so this test checks that the sheet puts them in the right place, not how they are worded.
TEST_F(ClaudeThreadSheetTest, TheMacShowsModelAndEffortThenPermissionsAndFolderThenUsage)
{
    ComposerClaude claude = claudeControlsMacValue(log);
    claude.usage = claudeSheetUsage();
    ClaudeThreadSheet &shown = openSheet(claude);
    EXPECT_EQ(shown.windowTitle(), u8("Claude in This Thread"));
    EXPECT_EQ(shown.windowModality(), Qt::WindowModal);
    EXPECT_EQ(shownRows(),
        (QStringList{u8("claude-sheet-model: Opus"), u8("claude-sheet-effort: High"),
            u8("claude-sheet-permissions: Edit Files"), u8("claude-sheet-folder: Site")}));
    EXPECT_FALSE(showsLabel("claude-sheet-model-footer"));
    ASSERT_TRUE(showsLabel("claude-sheet-folder-footer"));
    EXPECT_EQ(labelText("claude-sheet-folder-footer"), claude.folderExplanation());

    ASSERT_TRUE(showsLabel("claude-sheet-usage-header"));
    EXPECT_EQ(labelText("claude-sheet-usage-header"), u8("Usage"));
    EXPECT_EQ(labelText("claude-sheet-usage-footer"), claude.usage.footnote());
    // Accessible names are read because they join the label and the detail in one string. The
    // expected list also fixes the order: context first, then the five-hour limit, as in the
    // usage's readings.
    QStringList readings;
    for (ClaudeSheetLine *line :
        shown.findChild<QWidget *>(u8("claude-sheet-usage"))->findChildren<ClaudeSheetLine *>())
        readings.append(line->accessibleName());
    EXPECT_EQ(readings,
        (QStringList{u8("This thread’s context, ") + claude.usage.readings[0].detail(claude.usage),
            u8("5-hour limit, ") + claude.usage.readings[1].detail(claude.usage)}));

    ClaudeControlButton *permissions = shown.findChild<ClaudeControlButton *>(u8("claude-sheet-permissions"));
    EXPECT_EQ(accessibleText(permissions, QAccessible::Name), u8("Permissions"));
    EXPECT_EQ(accessibleText(permissions, QAccessible::Value), u8("Edit Files"));
    // The star falls on edit_files, the same mode the row shows as Edit Files, and dont_ask stands
    // apart after the dash.
    EXPECT_EQ(describeClaudeMenu(*permissions->menu()),
        (QStringList{u8("[Permissions]"), u8("ask_first"), u8("edit_files*"), u8("plan_first"), u8("—"),
            u8("dont_ask")}));
    grabAndSave(shown, u8("ClaudeThreadSheetMac"));
}

TEST_F(ClaudeThreadSheetTest, AnApiKeyShowsTheModelRowAloneWithTheNextMessageFooter)
{
    ComposerClaude claude = claudeControlsKeyValue(log);
    openSheet(claude);
    EXPECT_EQ(shownRows(), QStringList{u8("claude-sheet-model: Work key")});
    ASSERT_TRUE(showsLabel("claude-sheet-model-footer"));
    EXPECT_EQ(labelText("claude-sheet-model-footer"), u8("Changes apply to this thread from your next message."));
    EXPECT_FALSE(showsLabel("claude-sheet-folder-footer"));
    // Looks for the widget itself, so a section that was built and then hidden would fail here.
    EXPECT_EQ(sheet->findChild<QWidget *>(u8("claude-sheet-usage")), nullptr);

    // Not active either (no Mac account here): still the model row alone.
    claude.choice.accounts.onHere = {u8("key-1")};
    sheet->setClaude(claude);
    EXPECT_EQ(shownRows(), QStringList{u8("claude-sheet-model: Work key")});
    grabAndSave(*sheet, u8("ClaudeThreadSheetKey"));
}

// Opens without the new mode and without usage set by the test, then replaces the value twice, so
// that adding and removing parts of an open sheet are both covered.
TEST_F(ClaudeThreadSheetTest, DontAskAndNewValuesShowInTheOpenSheet)
{
    openSheet(claudeControlsMacValue(log));
    ComposerClaude next = claudeControlsMacValue(log, "dont_ask");
    next.usage = claudeSheetUsage();
    sheet->setClaude(next);
    auto *line =
        sheet->findChild<ClaudeControlButton *>(u8("claude-sheet-permissions"))->findChild<ClaudeSheetLine *>();
    EXPECT_EQ(line->value(), u8("Don’t Ask"));
    EXPECT_TRUE(line->isHot());
    // The accessible value adds "on" to the visible text, so the warning that the hot line gives
    // by its look is also put into words.
    EXPECT_EQ(
        accessibleText(sheet->findChild<ClaudeControlButton *>(u8("claude-sheet-permissions")), QAccessible::Value),
        u8("Don’t Ask, on"));
    ASSERT_NE(sheet->findChild<QWidget *>(u8("claude-sheet-usage")), nullptr);
    grabAndSave(*sheet, u8("ClaudeThreadSheetDontAsk"));

    // The readings go when the new value has none.
    sheet->setClaude(claudeControlsMacValue(log));
    // A widget removed with deleteLater can still be found until its DeferredDelete event is
    // handled, and no event loop is running here. The null receiver delivers those events for all
    // objects of this thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(sheet->findChild<QWidget *>(u8("claude-sheet-usage")), nullptr);
}

// Without the context reading, both remaining ones have resets, at one and two hours. The count
// therefore goes 2, 1, 0 as the clock moves an hour at a time, and the header has to go with the
// last line.
TEST_F(ClaudeThreadSheetTest, AReadingLeavesWhenItsWindowResetsAndTheSectionWithTheLast)
{
    ComposerClaude claude = claudeControlsMacValue(log);
    claude.usage = claudeSheetUsage();
    claude.usage.readings.removeFirst();
    claude.usage.readings.append(ClaudeUsage::Reading{.kind = ClaudeUsage::Reading::Kind::week,
        .fraction = 0.2,
        .resetsAt = claudeSheetNow.addSecs(7200)});
    openSheet(claude);
    // A missing section counts as 0, the same as an empty one, so the second wait ends whichever
    // of the two happens first.
    const auto readingCount = [this] {
        const QWidget *usage = sheet->findChild<QWidget *>(u8("claude-sheet-usage"));
        return usage ? int(usage->findChildren<ClaudeSheetLine *>().size()) : 0;
    };
    EXPECT_EQ(readingCount(), 2);

    clock.advance(std::chrono::hours(1));
    // setClaude isn't called again, so the sheet has to learn of the reset from the clock. Events
    // are pumped until it has caught up.
    ASSERT_TRUE(pumpUntil([&] { return readingCount() == 1; }));
    clock.advance(std::chrono::hours(1));
    ASSERT_TRUE(pumpUntil([&] { return readingCount() == 0; }));
    EXPECT_FALSE(showsLabel("claude-sheet-usage-header"));
}

TEST_F(ClaudeThreadSheetTest, AChoiceInTheSheetGoesOutAtOnceAndDoneOnlyCloses)
{
    ClaudeThreadSheet &shown = openSheet(claudeControlsMacValue(log));
    QMenu &menu = *shown.findChild<ClaudeControlButton *>(u8("claude-sheet-model"))->menu();
    // Triggers the action directly, without popping up the menu.
    claudeMenuItem(menu, u8("mac-1/haiku"))->trigger();
    ASSERT_EQ(log.chosen.size(), 1);
    EXPECT_EQ(log.chosen[0].model, u8("haiku"));

    bool finished = false;
    QObject::connect(&shown, &QDialog::finished, &window, [&finished](int) { finished = true; });
    QTest::mouseClick(shown.findChild<QPushButton *>(u8("claude-sheet-done")), Qt::LeftButton);
    EXPECT_TRUE(finished);
    // Reads the sheet after Done has closed it, so closing may schedule its deletion but must not
    // delete it within the click.
    EXPECT_FALSE(shown.isVisible());
    // Still the one choice made from the menu: Done neither repeats it nor sends another.
    EXPECT_EQ(log.chosen.size(), 1);
}

// The sheet chip and the caller's isOpen flag.
class ClaudeSheetChipTest : public ClaudeThreadSheetTest
{
protected:
    // The base SetUp has already shown the window, so the chip added to its layout now is shown
    // explicitly.
    void SetUp() override
    {
        ClaudeThreadSheetTest::SetUp();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(chip);
        layout->addStretch(1);
        chip->show();
    }

    // The chip goes before the flag its binding reads.
    void TearDown() override { delete chip; }

    // The chip reads this through get and writes it through set. A test that assigns it directly
    // notifies nobody and has to call syncSheet afterwards.
    bool isOpen = false;
    // Writes to the flag go into the same event list as the controls' callbacks, which lets a test
    // compare their order. The chip is built without a parent and enters the window through the
    // layout.
    ClaudeSheetChip *chip = new ClaudeSheetChip(28, appCaption(nullptr),
        Binding<bool>{.get = [this] { return isOpen; },
            .set =
                [this](const bool &open) {
                    isOpen = open;
                    log.events.append(open ? u8("isOpen on") : u8("isOpen off"));
                }},
        clock);
};

// With dont_ask the mode leads the summary and brings the symbol and the hot look. The accessible
// value is fuller than the face: "High" becomes "High effort".
TEST_F(ClaudeSheetChipTest, TheFaceSummarisesTheSettingsAndWarnsWhileDontAskIsOn)
{
    chip->setClaude(claudeControlsMacValue(log, "dont_ask"));
    ClaudeControlButton *button = chip->button();
    EXPECT_EQ(button->objectName(), u8("composer-claude-sheet"));
    const auto *face = button->findChild<ClaudeChipFace *>();
    EXPECT_EQ(face->value(), u8("Don’t Ask · Opus · High"));
    EXPECT_EQ(face->symbol(), u8("bolt"));
    EXPECT_TRUE(face->isHot());
    EXPECT_EQ(accessibleText(button, QAccessible::Name), u8("Model and effort"));
    EXPECT_EQ(accessibleText(button, QAccessible::Value), u8("Don’t Ask on, Opus, High effort"));
    EXPECT_EQ(accessibleText(button, QAccessible::Description),
        u8("Choose the model, effort, permissions and folder for this thread"));
    grabAndSave(window, u8("ClaudeSheetChip"));

    // The face found earlier is read again, so setClaude has to update it in place; replacing it
    // would leave this pointer dangling.
    chip->setClaude(claudeControlsKeyValue(log));
    EXPECT_EQ(face->value(), u8("Work key"));
    EXPECT_FALSE(face->symbol());
    EXPECT_EQ(accessibleText(button, QAccessible::Name), u8("Model"));
    EXPECT_EQ(accessibleText(button, QAccessible::Description), u8("Choose the model for this thread"));
}

TEST_F(ClaudeSheetChipTest, AClickOpensTheSheetAndClosingItTurnsIsOpenOff)
{
    chip->setClaude(claudeControlsMacValue(log));
    // The flag and the sheet are both checked straight after the click, so opening can't be put
    // off to a later event.
    QTest::mouseClick(chip->button(), Qt::LeftButton);
    EXPECT_TRUE(isOpen);
    ClaudeThreadSheet *shown = chip->sheet();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_TRUE(shown->isModal() || shown->windowModality() == Qt::WindowModal);

    // A new value reaches the open sheet.
    chip->setClaude(claudeControlsMacValue(log, "plan_first"));
    EXPECT_EQ(shown->findChild<ClaudeControlButton *>(u8("claude-sheet-permissions"))
                  ->findChild<ClaudeSheetLine *>()
                  ->value(),
        u8("Plan First"));

    // QDialog turns Escape into a rejection, a different way out from the Done button used below.
    // Either way the flag must be off and the chip must have let go of its sheet by the time the
    // event returns.
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(isOpen);
    EXPECT_EQ(chip->sheet(), nullptr);

    // The caller may open it too.
    isOpen = true;
    // Makes the chip compare the flag with its own state and open the sheet to match.
    chip->syncSheet();
    ASSERT_NE(chip->sheet(), nullptr);
    QTest::mouseClick(chip->sheet()->findChild<QPushButton *>(u8("claude-sheet-done")), Qt::LeftButton);
    EXPECT_FALSE(isOpen);
    EXPECT_EQ(chip->sheet(), nullptr);
}

TEST_F(ClaudeSheetChipTest, FoldersForThisWyrleClosesTheSheetBeforeOpeningTheConnections)
{
    chip->setClaude(claudeControlsMacValue(log));
    QTest::mouseClick(chip->button(), Qt::LeftButton);
    ASSERT_NE(chip->sheet(), nullptr);
    QMenu &menu = *chip->sheet()->findChild<ClaudeControlButton *>(u8("claude-sheet-folder"))->menu();
    // The entry is taken by position, so its text is asserted before it is triggered.
    QAction *manage = menu.actions().constLast();
    ASSERT_EQ(manage->text(), u8("Folders for This Wyrle…"));
    // QPointer becomes null if the sheet is deleted, so the last check can accept either a deleted
    // sheet or a hidden one.
    QPointer<ClaudeThreadSheet> closing = chip->sheet();
    manage->trigger();
    // The flag goes off before the connections open, so they don't come up while the window-modal
    // sheet still blocks its window.
    EXPECT_EQ(log.events, (QStringList{u8("isOpen on"), u8("isOpen off"), u8("openConnections")}));
    EXPECT_EQ(chip->sheet(), nullptr);
    EXPECT_TRUE(!closing || !closing->isVisible());
}

TEST_F(ClaudeSheetChipTest, TheSheetClosesForGoodWhenTheChipLeavesTheScreen)
{
    chip->setClaude(claudeControlsMacValue(log));
    QTest::mouseClick(chip->button(), Qt::LeftButton);
    ASSERT_NE(chip->sheet(), nullptr);
    // Hiding the chip has to write the flag through the binding too. If only the sheet closed, the
    // flag would still be on and the calls below could bring the sheet back.
    chip->hide();
    EXPECT_FALSE(isOpen);
    EXPECT_EQ(chip->sheet(), nullptr);
    chip->show();
    chip->setClaude(claudeControlsMacValue(log));
    EXPECT_EQ(chip->sheet(), nullptr);
}

} // namespace
} // namespace quorell::test
