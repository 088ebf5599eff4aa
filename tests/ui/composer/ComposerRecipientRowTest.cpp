/*
 * Feeds the recipient row complete sets of inputs and checks what it shows, what it tells
 * assistive technology and which callbacks its menus run. show() gives the inputs to the row and
 * the recipient to the separate failure line, then flushes events so that the result can be read
 * at once. Picks are recorded in chosen and switch requests in sets; the ticks are expected to
 * stay as given until show() brings a new value. The lookup helpers search again on every call,
 * because a change of recipient can replace the widgets.
 */
#include "ui/composer/ComposerRecipientRow.h"
#include "ui/composer/HandoffFailureLine.h"
#include "ui/composer/HandoffsMenu.h"
#include "ui/composer/RecipientPicker.h"

#include "tests/support/FakeClock.h"
#include "tests/ui/SavedGrab.h"
#include "ui/design/AgentFace.h"
#include "ui/sidebar/OneLineText.h"

#include <QtGui/QAccessible>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// A model of nullopt and an empty model are different inputs; the menu test uses the empty one and
// expects no second text for it.
Role recipientRowRole(const QString &id, const QString &name, std::optional<QString> model = std::nullopt)
{
    Role role;
    role.id = id;
    role.name = name;
    role.model = std::move(model);
    role.iconSymbol = QStringLiteral("sparkles");
    role.iconTint = QStringLiteral("water");
    role.provider = QStringLiteral("anthropic");
    return role;
}

// The row in a shown window above the failure line, at a fixed width.
class ComposerRecipientRowTest : public ::testing::Test
{
protected:
    ComposerRecipientRowTest()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(8, 8, 8, 8);
        layout->addWidget(failure);
        layout->addWidget(row);
        layout->addStretch(1);
        window.resize(560, 90);
        window.show();
        // An ASSERT macro returns from the function, which a constructor does not allow, so this
        // check is an EXPECT and the test goes on after a failure.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void show(const ComposerRecipientRowInputs &inputs)
    {
        row->setInputs(inputs);
        failure->setRecipient(inputs.recipient);
        // Posted events such as layout requests are delivered first, then whatever else is
        // pending, so that visibility and sizes are settled when show() returns.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QWidget *recipientChip() const { return row->findChild<QWidget *>(QStringLiteral("composer-recipient")); }
    // The picker is there in every form the tests use; its menu is null when there are no agents
    // to choose from.
    QMenu *agentMenu() const { return row->findChild<RecipientPicker *>()->menu(); }
    HandoffsMenu *handoffs() const { return row->findChild<HandoffsMenu *>(QStringLiteral("thread-agent-handoffs")); }
    QLabel *notice() const { return row->findChild<QLabel *>(QStringLiteral("composer-running-turn-notice")); }

    static QString accessibleValue(QWidget *widget)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // A widget without an accessible interface reads as an empty string, so a comparison with
        // "Off" fails cleanly instead of crashing.
        return accessible ? accessible->text(QAccessible::Value) : QString();
    }
    // What AT-SPI carries of the state: the value text goes nowhere there.
    static QString heardState(QWidget *widget)
    {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // Takes what stands before the first comma and space: "Off, more text" gives "Off", and a
        // description without that separator is returned whole.
        return accessible ? accessible->text(QAccessible::Description).section(QStringLiteral(", "), 0, 0) : QString();
    }

    ComposerRecipientRowInputs agentsInputs()
    {
        const Role ada = recipientRowRole(QStringLiteral("r1"), QStringLiteral("Ada"), QStringLiteral("claude-x"));
        // The name with "&" and the empty model are there for the checks on the menu's item texts.
        const Role grace = recipientRowRole(QStringLiteral("r2"), QStringLiteral("Grace & Co"), QStringLiteral(""));
        // Ada is both the current recipient and the first entry in agents, so her item is the one
        // to carry the tick.
        return ComposerRecipientRowInputs{
            .recipient = ComposerRecipient{.agentName = QStringLiteral("Ada"),
                .agent = ada,
                .agents = {ada, grace},
                .onChoose = [this](const Role &role) { chosen.append(role.id); },
                .handoffs = ComposerHandoffs{.isOn = false, .set = [this](bool on) { sets.append(on); }}}};
    }

    // The row is built with this clock and is freed by window. Members are destroyed in reverse
    // order, so declaring the clock first keeps it alive until the row is gone.
    test::FakeClock clock;
    QWidget window;
    HandoffFailureLine *failure = new HandoffFailureLine;
    ComposerRecipientRow *row = new ComposerRecipientRow(clock);
    QStringList chosen;
    QList<bool> sets;
};

TEST_F(ComposerRecipientRowTest, everyoneHereIsAPlainLabelForPeople)
{
    show({.recipient = ComposerRecipient::everyoneHere()});
    QWidget *chip = recipientChip();
    ASSERT_TRUE(chip);
    EXPECT_EQ(agentMenu(), nullptr);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("To everyone here"));
    EXPECT_EQ(chip->accessibleDescription(), QStringLiteral("Mention one of your agents with @ to ask it"));
    EXPECT_TRUE(chip->findChild<QWidget *>(QStringLiteral("person.2"))->isVisible());
    // The arrow and the face are found and asked for their visibility, so in this form they are
    // hidden children of the chip, not absent ones.
    EXPECT_FALSE(chip->findChild<QWidget *>(QStringLiteral("chevron.down"))->isVisible());
    EXPECT_FALSE(chip->findChild<AgentFace *>()->isVisible());
    EXPECT_EQ(chip->findChild<OneLineText *>()->text(), QStringLiteral("Everyone here"));
    EXPECT_FALSE(handoffs()->isVisible());
    EXPECT_FALSE(failure->isVisible());
    test::saveGrab(window, QStringLiteral("ComposerRecipientRowEveryoneHere"));
}

TEST_F(ComposerRecipientRowTest, anAgentWithoutChoicesIsReadByName)
{
    const Role ada = recipientRowRole(QStringLiteral("r1"), QStringLiteral("Ada"));
    // With agents left empty there is nothing to choose, so the chip has no menu and is read as
    // "Ada" instead of the "To Ada" used when there is a choice.
    show({.recipient = ComposerRecipient{.agentName = QStringLiteral("Ada"), .agent = ada}});
    QWidget *chip = recipientChip();
    EXPECT_EQ(agentMenu(), nullptr);
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Ada"));
    EXPECT_EQ(chip->accessibleDescription(), QString());
    EXPECT_FALSE(chip->findChild<QWidget *>(QStringLiteral("chevron.down"))->isVisible());
    AgentFace *face = chip->findChild<AgentFace *>();
    ASSERT_TRUE(face->isVisible());
    // The role carries the tint as the text "water"; the face must have turned it into the
    // matching enum value.
    EXPECT_EQ(face->look().tint, IconTint::water);
    EXPECT_EQ(face->look().provider, QStringLiteral("anthropic"));
}

TEST_F(ComposerRecipientRowTest, theAgentMenuTicksTheValueAndHandsEveryPickToTheOwner)
{
    show(agentsInputs());
    QWidget *chip = recipientChip();
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("To Ada"));
    EXPECT_EQ(chip->accessibleDescription(), QStringLiteral("Choose who the next message goes to"));
    EXPECT_TRUE(chip->findChild<QWidget *>(QStringLiteral("chevron.down"))->isVisible());
    QMenu *menu = agentMenu();
    ASSERT_TRUE(menu);
    QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    // A QMenu shows what follows a tab in its right-hand column, which is where the model goes. It
    // also takes a single "&" as the mark of a shortcut letter, so "Grace & Co" has to be passed
    // as "Grace && Co".
    EXPECT_EQ(items[0]->text(), QStringLiteral("Ada\tclaude-x"));
    // An empty model gives no second text; "&" stays plain.
    EXPECT_EQ(items[1]->text(), QStringLiteral("Grace && Co"));
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->icon().isNull());

    // The ticked agent still reaches the owner, and the tick shows the value.
    items[0]->trigger();
    // This uses the list read before the first trigger, so a pick must not delete the actions on
    // the spot.
    items[1]->trigger();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("r1"), QStringLiteral("r2")}));
    // Deferred deletions are asked for by type, because outside a running event loop an ordinary
    // flush leaves them waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The actions are read afresh, since those from before the picks may have been replaced.
    items = menu->actions();
    ASSERT_EQ(items.size(), 2);
    // Triggering a checkable action can change its tick. The owner only noted the picks and Ada is
    // still the value, so hers must be the tick that shows.
    EXPECT_TRUE(items[0]->isChecked());
    EXPECT_FALSE(items[1]->isChecked());
}

TEST_F(ComposerRecipientRowTest, anOwnerAnsweringInsideTheMenuChangesTheForm)
{
    ComposerRecipientRowInputs inputs = agentsInputs();
    // The owner answers from within the trigger, so the row changes to the form without a menu
    // while that menu is still delivering its signal.
    inputs.recipient.onChoose = [this](const Role &) { show({.recipient = ComposerRecipient::everyoneHere()}); };
    show(inputs);
    agentMenu()->actions().at(1)->trigger();
    // Old widgets may still be waiting for deletion; clearing them first keeps them out of the
    // count of chips below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(agentMenu(), nullptr);
    EXPECT_EQ(recipientChip()->accessibleName(), QStringLiteral("To everyone here"));
    EXPECT_EQ(row->findChildren<QWidget *>(QStringLiteral("composer-recipient")).size(), 1);
}

TEST_F(ComposerRecipientRowTest, theHandoffSwitchAsksAndShowsOnlyWhatItIsGiven)
{
    ComposerRecipientRowInputs inputs = agentsInputs();
    show(inputs);
    // This pointer is used until the end of the test, across several calls of show(), so the
    // hand-off menu has to be one lasting widget that is updated and hidden.
    HandoffsMenu *menu = handoffs();
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("Agent hand-offs"));
    EXPECT_EQ(accessibleValue(menu), QStringLiteral("Off"));
    EXPECT_EQ(heardState(menu), QStringLiteral("Off"));
    QAction *toggle = menu->menu()->actions().at(0);
    EXPECT_EQ(toggle->text(), QStringLiteral("Agent Hand-offs"));
    // The switch asks for the opposite of the value it was given: with isOn false the callback
    // receives true, and later with isOn true it receives false.
    toggle->trigger();
    EXPECT_EQ(sets, QList<bool>{true});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The callback only recorded the request, so the tick stays off until new inputs say
    // otherwise.
    EXPECT_FALSE(menu->menu()->actions().at(0)->isChecked());

    inputs.recipient.handoffs->isOn = true;
    // A failure leaves the switch usable: it shows the value it is given while the line above the
    // row carries the error.
    inputs.recipient.handoffs->failed = true;
    show(inputs);
    EXPECT_EQ(accessibleValue(menu), QStringLiteral("On"));
    EXPECT_EQ(heardState(menu), QStringLiteral("On"));
    EXPECT_TRUE(menu->menu()->actions().at(0)->isChecked());
    menu->menu()->actions().at(0)->trigger();
    EXPECT_EQ(sets, (QList<bool>{true, false}));
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), QStringLiteral("Couldn’t confirm the hand-off setting. Try again."));
    test::saveGrab(window, QStringLiteral("ComposerRecipientRowHandoffFailed"));

    // Without hand-offs there is neither a switch nor an error to show, even though failed was set
    // in the inputs just before.
    inputs.recipient.handoffs.reset();
    show(inputs);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(failure->isVisible());
}

TEST_F(ComposerRecipientRowTest, aNarrowRowShowsTheHandoffSymbolsOnly)
{
    ComposerRecipientRowInputs inputs = agentsInputs();
    // The typed text and the running agent bring up the notice, which then shares the row's width
    // with the chip and the switch. At 560 the switch keeps its text; at 200 it has to give it up.
    inputs.text = QStringLiteral("Also check the tests");
    inputs.isAgentRunning = true;
    show(inputs);
    EXPECT_TRUE(handoffs()->showsText());
    test::saveGrab(window, QStringLiteral("ComposerRecipientRowWide"));
    window.resize(200, 90);
    QCoreApplication::processEvents();
    EXPECT_FALSE(handoffs()->showsText());
    test::saveGrab(window, QStringLiteral("ComposerRecipientRowNarrow"));
}

TEST_F(ComposerRecipientRowTest, theNoticeFollowsTheTextAndARunningAgent)
{
    ComposerRecipientRowInputs inputs = agentsInputs();
    inputs.text = QStringLiteral("one more thing");
    inputs.isAgentRunning = true;
    inputs.goesIntoRunOn = TurnRoute::hermes;
    // Attachments decide between the two texts: with them the message waits until the agent
    // finishes, although the same route lets plain text reach the agent between steps.
    inputs.hasAttachments = true;
    show(inputs);
    ASSERT_TRUE(notice()->isVisible());
    EXPECT_EQ(notice()->text(), QStringLiteral("Sends when Ada finishes"));
    // The notice contains the agent's name; plain text format keeps characters in it from being
    // read as markup.
    EXPECT_EQ(notice()->textFormat(), Qt::PlainText);

    inputs.hasAttachments = false;
    show(inputs);
    EXPECT_EQ(notice()->text(), QStringLiteral("Ada sees this between steps"));

    // Spaces and line breaks alone count as nothing typed, so the notice goes although the agent
    // is still running.
    inputs.text = QStringLiteral("  \n ");
    show(inputs);
    EXPECT_FALSE(notice()->isVisible());
}

TEST_F(ComposerRecipientRowTest, aSendBlockerRemovesTheWholeRowAndSettingTwiceChangesNothing)
{
    ComposerRecipientRowInputs inputs = agentsInputs();
    show(inputs);
    QWidget *chip = recipientChip();
    // These pointers are kept for an identity check: equal content in newly made actions would not
    // pass.
    const QList<QAction *> items = agentMenu()->actions();
    show(inputs);
    EXPECT_EQ(recipientChip(), chip);
    // The same items: a menu open meanwhile keeps the one under the keyboard.
    EXPECT_EQ(agentMenu()->actions(), items);

    inputs.hasSendBlocker = true;
    // The blocker hides the row as a whole and the other inputs stay the same, so clearing the
    // flag is enough to bring it back.
    show(inputs);
    EXPECT_FALSE(row->isVisible());
    inputs.hasSendBlocker = false;
    show(inputs);
    EXPECT_TRUE(row->isVisible());
}

} // namespace
} // namespace quorell
