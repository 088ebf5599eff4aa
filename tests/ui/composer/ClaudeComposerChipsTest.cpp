/*
 * Drives the row of Claude chips in a real window: a ComposerClaude value goes in through
 * setClaude(), and the tests read back which chips show, what their faces and accessibility say
 * and what their menus list. Choices travel the other way, through the value's callbacks into a
 * log the fixture keeps. The chips don't adopt a choice by themselves; they change when the owner
 * hands a new value back. Visibility and geometry are read after show() has waited for the window
 * to be exposed.
 */
#include "ui/composer/ClaudeComposerChips.h"

#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/composer/ClaudeControlsTestSupport.h"
#include "ui/composer/ClaudeChipFace.h"
#include "ui/composer/ClaudeControlButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The chips in a shown window of the given width, at the controls row's
// height and font.
class ClaudeComposerChipsTest : public ::testing::Test
{
protected:
    // Putting the chips in the window's layout also makes the window their parent, so they are
    // deleted with it and never by hand. The stretch takes the spare width and keeps the chips at
    // the left.
    void SetUp() override
    {
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(8, 8, 8, 8);
        row->addWidget(chips);
        row->addStretch(1);
    }

    // A menu left open would keep grabbing the mouse and keyboard in the next test. The active
    // popup is asked for again after each close, as another may lie beneath it.
    void TearDown() override
    {
        for (QWidget *popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
    }

    // The height of 44 is a 28 pixel chip between two margins of 8. The value is set before the
    // window appears, so the first layout already has the right chips.
    void show(const ComposerClaude &claude, int width = 560)
    {
        chips->setClaude(claude);
        window.resize(width, 44);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Null when the row has no chip of that name; the name is the button's objectName.
    ClaudeControlButton *chip(const char *identifier) const
    {
        return chips->findChild<ClaudeControlButton *>(u8(identifier));
    }

    // isVisible() is false for everything while the window is hidden, so this means something only
    // after show().
    QStringList shownChips() const
    {
        QStringList shown;
        for (ClaudeControlButton *button : chips->findChildren<ClaudeControlButton *>()) {
            if (button->isVisible())
                shown.append(button->objectName());
        }
        return shown;
    }

    // Opens the menu the way a user does. The click has to return while the menu is still up, so
    // it can't run in an event loop that blocks until it closes.
    QMenu &openMenu(const char *identifier)
    {
        ClaudeControlButton *button = chip(identifier);
        EXPECT_NE(button, nullptr) << identifier;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->menu()->isVisible()) << identifier;
        return *button->menu();
    }

    test::AppTheme appTheme;
    // Declared before the window so that it outlives the chips, whose callbacks hold a reference
    // to it.
    ClaudeControlsLog log;
    QWidget window;
    ClaudeComposerChips *chips = new ClaudeComposerChips(28, appCaption(nullptr));
};

TEST_F(ClaudeComposerChipsTest, ChipsShowOnlyForAnActiveChoiceAndAllFourOnlyOnTheMac)
{
    ComposerClaude openAI = claudeControlsKeyValue(log);
    openAI.choice.agentAccountId = u8("oa");
    // The key alone is on here, without mac-1. The active key value differs just in having both,
    // and that is enough to hide or show the model chip.
    ComposerClaude inactiveKey = claudeControlsKeyValue(log);
    inactiveKey.choice.accounts.onHere = {u8("key-1")};
    struct Case
    {
        const char *name;
        ComposerClaude claude;
        QStringList shown;
    };
    // The order matters, as one row of chips goes through all the cases. Ending on the first value
    // again checks that four visible chips are hidden, not merely never shown.
    const QList<Case> cases{
        {"an OpenAI agent", openAI, {}},
        {"a key without the Mac on here", inactiveKey, {}},
        {"an active key", claudeControlsKeyValue(log), {u8("composer-claude-model")}},
        {"the Mac", claudeControlsMacValue(log),
            {u8("composer-claude-model"), u8("composer-claude-effort"), u8("composer-claude-permissions"),
                u8("composer-claude-folder")}},
        {"back to nothing", openAI, {}},
    };
    show(cases.first().claude);
    for (const Case &c : cases) {
        chips->setClaude(c.claude);
        EXPECT_EQ(shownChips(), c.shown) << c.name;
    }
    chips->setClaude(claudeControlsKeyValue(log));
    EXPECT_EQ(chip("composer-claude-model")->findChild<ClaudeChipFace *>()->value(), u8("Work key"))
        << "an API key without a catalogue is named after the account";
}

TEST_F(ClaudeComposerChipsTest, TheMacChipsShowWhatIsInEffectAndSpeakAsOneElementEach)
{
    show(claudeControlsMacValue(log));
    struct Case
    {
        const char *identifier;
        QString value;
        std::optional<QString> symbol;
        QString name;
        QString hint;
    };
    // The symbol is empty for the chips that are told by text alone; only permissions and folder
    // carry a picture.
    const QList<Case> cases{
        {"composer-claude-model", u8("Opus"), std::nullopt, u8("Model"), u8("Choose the model for this thread")},
        {"composer-claude-effort", u8("High"), std::nullopt, u8("Effort"),
            u8("Choose how hard Claude thinks in this thread")},
        {"composer-claude-permissions", u8("Edit Files"), u8("pencil"), u8("Permissions"),
            u8("Choose what Claude may do in this thread’s folder")},
        {"composer-claude-folder", u8("Site"), u8("folder"), u8("Folder"),
            u8("Choose the folder Claude works in for this thread")},
    };
    for (const Case &c : cases) {
        ClaudeControlButton *button = chip(c.identifier);
        ASSERT_NE(button, nullptr) << c.identifier;
        const auto *face = button->findChild<ClaudeChipFace *>();
        EXPECT_EQ(face->value(), c.value) << c.identifier;
        EXPECT_EQ(face->symbol(), c.symbol) << c.identifier;
        EXPECT_FALSE(face->isHot()) << c.identifier;
        EXPECT_EQ(button->height(), 28) << c.identifier;
        // Name, value and description are kept apart, so a screen reader can say what the chip is,
        // what is chosen and what it does.
        EXPECT_EQ(accessibleText(button, QAccessible::Name), c.name) << c.identifier;
        EXPECT_EQ(accessibleText(button, QAccessible::Value), c.value) << c.identifier;
        EXPECT_EQ(accessibleText(button, QAccessible::Description), c.hint) << c.identifier;
        // A chip may show no more than its picture: its tooltip tells what it is.
        EXPECT_EQ(button->toolTip(), c.hint) << c.identifier;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        EXPECT_EQ(accessible->role(), QAccessible::ButtonMenu) << c.identifier;
        // The face is a child widget with its own text. It must not turn up as an accessible
        // child, or the chip would be read as two elements.
        EXPECT_EQ(accessible->childCount(), 0) << c.identifier;
    }
    // QRect::right() is left + width - 1, hence the extra 1: a chip at 0 that is 100 wide has
    // right() 99, and with the next at 108 the gap is 108 - 99 - 1 = 8.
    EXPECT_EQ(chip("composer-claude-effort")->x() - chip("composer-claude-model")->geometry().right() - 1, 8);
    grabAndSave(window, u8("ClaudeComposerChips"));
}

TEST_F(ClaudeComposerChipsTest, DontAskInEffectIsDrawnInTheErrorColourOnThePermissionsChipAlone)
{
    show(claudeControlsMacValue(log, "dont_ask"));
    ClaudeControlButton *permissions = chip("composer-claude-permissions");
    const auto *face = permissions->findChild<ClaudeChipFace *>();
    EXPECT_EQ(face->value(), u8("Don’t Ask"));
    EXPECT_EQ(face->symbol(), u8("bolt"));
    EXPECT_TRUE(face->isHot());
    // The spoken value adds "on", since the error colour and the bolt say nothing to someone who
    // can't see them.
    EXPECT_EQ(accessibleText(permissions, QAccessible::Value), u8("Don’t Ask, on"));
    EXPECT_FALSE(chip("composer-claude-folder")->findChild<ClaudeChipFace *>()->isHot());

    const QImage image = grabAndSave(window, u8("ClaudeComposerChipsDontAsk"));
    const QColor error = stoneColor(StoneColor::error, ColorScheme::light);
    const QRect drawn = permissions->geometry();
    int errorPixels = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            errorPixels += nearColor(image.pixelColor(x, y), error, 12) ? 1 : 0;
    }
    // Text and icon edges blend into the background, so pixels within a tolerance of 12 are
    // counted instead of one point being compared.
    EXPECT_GT(errorPixels, 20);
}

TEST_F(ClaudeComposerChipsTest, EachMenuListsItsRowsWithTheChoiceInEffectTicked)
{
    show(claudeControlsMacValue(log));
    // Rows under the Mac account are named account/model, while the API key is a single row with
    // the account's id alone. Just one row in the whole menu is ticked.
    EXPECT_EQ(describeClaudeMenu(openMenu("composer-claude-model")),
        (QStringList{u8("[Your Claude subscription · on your computer]"), u8("mac-1/default"), u8("mac-1/opus*"),
            u8("mac-1/sonnet"), u8("mac-1/haiku"), u8("[Anthropic API key]"), u8("key-1")}));
    EXPECT_EQ(describeClaudeMenu(openMenu("composer-claude-effort")),
        (QStringList{u8("low"), u8("medium"), u8("high*"), u8("xhigh"), u8("max")}));
    EXPECT_EQ(describeClaudeMenu(openMenu("composer-claude-permissions")),
        (QStringList{u8("[Permissions]"), u8("ask_first"), u8("edit_files*"), u8("plan_first"), u8("—"),
            u8("dont_ask")}));
    EXPECT_EQ(describeClaudeMenu(openMenu("composer-claude-folder")),
        (QStringList{u8("[Folder on your computer]"), u8("f1*"), u8("f2"), u8("—"), u8("no-folder"), u8("—"),
            u8("Folders for This Wyrle…")}));
    grabAndSave(*chip("composer-claude-folder")->menu(), u8("ClaudeComposerChipsFolderMenu"));

    // Without Don't Ask allowed and without folders on here.
    ComposerClaude plain = claudeControlsMacValue(log);
    // A default allowance has neither Don’t Ask nor folders. The Don’t Ask row goes together with
    // its divider, and the saved folder f1 is no longer offered, so the tick moves to no-folder
    // although the thread's stored choice still names f1.
    plain.choice.allowance = ClaudeToolsAllowance{};
    chips->setClaude(plain);
    // Read without opening: setClaude() alone has to bring the menus up to date.
    EXPECT_EQ(describeClaudeMenu(*chip("composer-claude-permissions")->menu()),
        (QStringList{u8("[Permissions]"), u8("ask_first"), u8("edit_files*"), u8("plan_first")}));
    EXPECT_EQ(describeClaudeMenu(*chip("composer-claude-folder")->menu()),
        (QStringList{u8("no-folder*"), u8("—"), u8("Folders for This Wyrle…")}));
}

TEST_F(ClaudeComposerChipsTest, ChoosingHandsOverTheRowsSettingsAndShowsOnlyWhatTheOwnerHandsBack)
{
    show(claudeControlsMacValue(log));
    QMenu &menu = openMenu("composer-claude-permissions");
    ClaudeChoiceItem *plan = claudeMenuItem(menu, u8("plan_first"));
    ASSERT_NE(plan, nullptr);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(plan).center());
    ASSERT_EQ(log.chosen.size(), 1);
    // The owner gets the complete settings, not a difference. Account, model and folder come from
    // the saved choice and only the permissions are new.
    EXPECT_EQ(log.chosen[0],
        (ThreadClaude{.providerAccountId = u8("mac-1"),
            .model = u8("opus"),
            .permissions = u8("plan_first"),
            .folder = ClaudeFolder{.id = u8("f1"), .name = u8("Site")}}));
    EXPECT_FALSE(menu.isVisible());
    // The owner has not handed a new value back: the old choice stays ticked.
    EXPECT_EQ(describeClaudeMenu(menu),
        (QStringList{u8("[Permissions]"), u8("ask_first"), u8("edit_files*"), u8("plan_first"), u8("—"),
            u8("dont_ask")}));
    EXPECT_EQ(chip("composer-claude-permissions")->findChild<ClaudeChipFace *>()->value(), u8("Edit Files"));

    // Choosing the row in effect sends its settings again.
    openMenu("composer-claude-permissions");
    // Action 0 is the section heading and 1 is ask_first, so 2 is edit_files, the row already
    // ticked.
    menu.actions().at(2)->trigger();
    ASSERT_EQ(log.chosen.size(), 2);
    EXPECT_EQ(log.chosen[1].permissions, u8("edit_files"));
}

TEST_F(ClaudeComposerChipsTest, AnOwnerAnsweringInsideTheChoiceRebuildsTheMenuSafely)
{
    ComposerClaude claude = claudeControlsMacValue(log);
    // The owner saves the choice and hands the new value straight back.
    claude.onChoose = [this, base = claude](const ThreadClaude &settings) {
        log.chosen.append(settings);
        ComposerClaude next = base;
        next.choice.stored = settings;
        chips->setClaude(next);
    };
    show(claude);
    QMenu &menu = openMenu("composer-claude-effort");
    // Return triggers the item from inside the menu's own key handling. The owner's setClaude()
    // therefore rebuilds the items while the chosen one is still running, and deleting it at that
    // moment would crash.
    menu.setActiveAction(claudeMenuItem(menu, u8("max")));
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_EQ(log.chosen.size(), 1);
    EXPECT_EQ(log.chosen[0].effort, u8("max"));
    // The same menu reference is read again, so a rebuild has to refill this menu and not put
    // another in its place.
    EXPECT_EQ(describeClaudeMenu(menu), (QStringList{u8("low"), u8("medium"), u8("high"), u8("xhigh"), u8("max*")}));
    EXPECT_EQ(chip("composer-claude-effort")->findChild<ClaudeChipFace *>()->value(), u8("Max"));
    // The items let go are deleted on the next pass, not while they run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.actions().size(), 5);
}

TEST_F(ClaudeComposerChipsTest, TheKeyboardMovesThroughTheItemsAndTheActiveOneIsHighlighted)
{
    show(claudeControlsMacValue(log));
    QMenu &menu = openMenu("composer-claude-model");
    // The heading can't be chosen and is skipped: the first Down lands on mac-1/default and the
    // second on mac-1/opus. The third, further down, reaches mac-1/sonnet.
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Down);
    auto *active = qobject_cast<ClaudeChoiceItem *>(menu.activeAction());
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->row().id, u8("mac-1/opus"));
    const QImage image = grabAndSave(menu, u8("ClaudeComposerChipsModelMenu"));
    const QColor highlight = menu.palette().color(QPalette::Highlight);
    // Two pixels in from the item's corner lies on its background, clear of the text.
    EXPECT_TRUE(nearColor(image.pixelColor(menu.actionGeometry(active).topLeft() + QPoint(2, 2)), highlight));
    QTest::keyClick(&menu, Qt::Key_Down);
    QTest::keyClick(&menu, Qt::Key_Return);
    ASSERT_EQ(log.chosen.size(), 1);
    EXPECT_EQ(log.chosen[0].model, u8("sonnet"));
}

TEST_F(ClaudeComposerChipsTest, FoldersForThisWyrleOpensTheConnections)
{
    show(claudeControlsMacValue(log));
    QMenu &menu = openMenu("composer-claude-folder");
    QAction *manage = menu.actions().constLast();
    ASSERT_EQ(manage->text(), u8("Folders for This Wyrle…"));
    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(manage).center());
    // Choices on a Mac value are written to events too, so a list holding this one entry shows
    // that nothing else was reported.
    EXPECT_EQ(log.events, QStringList{u8("openConnections")});
    EXPECT_TRUE(log.chosen.isEmpty());

    // No Folder keeps the permission in effect.
    openMenu("composer-claude-folder");
    claudeMenuItem(menu, u8("no-folder"))->trigger();
    ASSERT_EQ(log.chosen.size(), 1);
    // The folder is left unset in what is sent, while account and model stay as saved.
    EXPECT_EQ(log.chosen[0],
        (ThreadClaude{.providerAccountId = u8("mac-1"), .model = u8("opus"), .permissions = u8("edit_files")}));
}

TEST_F(ClaudeComposerChipsTest, ALongNameIsCutOnOneLineWhenTheRowIsNarrow)
{
    ComposerClaude claude = claudeControlsMacValue(log);
    const QString longName = u8("A folder with a very long name that cannot fit in the controls row at all");
    // stored can be dereferenced because the Mac value always saves a setting. The allowance still
    // calls f1 "Site", so the long name reaches the chip only if it shows the name saved with the
    // thread.
    claude.choice.stored->folder = ClaudeFolder{.id = u8("f1"), .name = longName};
    show(claude, 420);
    ClaudeControlButton *folder = chip("composer-claude-folder");
    // The value stays whole; shortening is a matter of drawing, so nothing is lost for readers of
    // the value.
    EXPECT_EQ(folder->findChild<ClaudeChipFace *>()->value(), longName);
    EXPECT_EQ(folder->height(), 28);
    // Being narrower than its size hint shows that the layout really squeezed the chip; without
    // that the test would pass with nothing cut.
    EXPECT_LT(folder->width(), folder->sizeHint().width());
    // The right margin is 8, so in a window 420 wide the chip has to end by 412.
    EXPECT_LE(folder->geometry().right(), window.width() - 8);
    grabAndSave(window, u8("ClaudeComposerChipsNarrow"));
}

} // namespace
} // namespace quorell::test
