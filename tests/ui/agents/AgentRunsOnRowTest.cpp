// The "Runs on" row as drawn: its pull-down's items and what choosing them
// calls, the notes and the turn-on button.

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/agents/AgentModelChoicesFixture.h"
#include "ui/agents/AgentRunsOnMenu.h"
#include "ui/agents/AgentRunsOnRow.h"
#include "ui/design/SecondaryButton.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// One menu entry reduced to plain values, so a whole menu can be compared with an expected list in
// a single check.
struct RunsOnRowItem
{
    QString text;
    bool enabled;
    bool checked;

    bool operator==(const RunsOnRowItem &) const = default;
};

// Separators are given the text "---" to make them visible in the list. Other texts are the raw
// action texts, in which a literal ampersand is doubled: "Old & Gold" reads "Old && Gold".
QList<RunsOnRowItem> runsOnRowItems(const QMenu &menu)
{
    QList<RunsOnRowItem> items;
    for (const QAction *action : menu.actions())
        items.append({action->isSeparator() ? u8("---") : action->text(), action->isEnabled(), action->isChecked()});
    return items;
}

class AgentRunsOnRowTest : public ::testing::Test, public AgentModelChoicesFixture
{
protected:
    void SetUp() override
    {
        // Both connections exist, but just "work" is turned on here. The ampersand in the other
        // name shows whether menu texts escape it.
        const QList<ProviderAccount> accounts{choicesAccount("work", "openai", "Work"),
            choicesAccount("old", "anthropic", "Old & Gold")};
        accountLists.autoReply = [accounts](const QString &) { return std::optional(accounts); };
        wyrleAccounts.autoReply = [](const QString &) { return std::optional(choicesOnHere({u8("work")})); };
        // The accounts and the models of "work" are loaded before the row is built, so it starts
        // from a filled catalogue.
        runTask(choices->loadAccounts(u8("w1")));
        statuses.autoReply = [](const QString &) {
            return std::optional(choicesStatus("work", {choicesModel("gpt", u8("GPT")), choicesModel("mini")}, true));
        };
        runTask(choices->loadModels(u8("work")));
        // Without an automatic answer, a later status read stays open until a test answers it or
        // the tear-down fails it.
        statuses.autoReply = nullptr;

        // The callbacks just record. Opening the menu starts a call that stays unanswered, so the
        // tests see the menu with its refresh still running. A choice is noted as account and
        // model, "work:gpt" for instance, with "none" when there is no model.
        row = new AgentRunsOnRow(*choices,
            {.onOpen = [this] { return opens.take({}, {}); },
                .onChoose =
                    [this](const ProviderAccount &account, const std::optional<QString> &modelId) {
                        chosen.append(account.id + u8(":") + modelId.value_or(u8("none")));
                    },
                .onTurnOn = [this] { ++turnOnPresses; },
                .onAdd = [this] { ++adds; }},
            &window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(row);
        layout->addStretch(1);
        window.resize(620, 240);
        window.show();
    }

    void TearDown() override
    {
        // Calls still waiting are failed while the row and its window exist, and the pumping then
        // lets the code that awaited them run to its end.
        opens.failWaiting(choicesHttpError(503));
        failEverythingWaiting();
        pumpEvents();
    }

    QMenu &items() const { return *row->menu().menu(); }

    AppTheme theme;
    QWidget window;
    AgentRunsOnRow *row = nullptr;
    DeferredCalls<void> opens;
    QStringList chosen;
    int turnOnPresses = 0;
    int adds = 0;
};

TEST_F(AgentRunsOnRowTest, TheMenuListsEachConnectionUnderItsHeaderAndCallsBackWithTheChoice)
{
    // The selection and the saved connection differ here: "work" with "gpt" is selected, while
    // "old" is what the agent was saved with, so the menu has to show both.
    row->setInputs({.name = u8("Scout"),
        .accountId = u8("work"),
        .provider = u8("openai"),
        .model = u8("gpt"),
        .savedAccountId = u8("old")});
    EXPECT_EQ(row->menu().text(), u8("GPT · Work"));

    // popup() returns at once, where exec() would block until the menu closed, so the test can go
    // on with the menu open.
    items().popup(row->menu().mapToGlobal(QPoint(0, row->menu().height())));
    ASSERT_TRUE(pumpUntil([&] { return items().isVisible(); }));
    // The saved connection is off here: its entry waits until it is on.
    const QList<RunsOnRowItem> expected{
        {u8("Work"), false, false},
        {u8("GPT · Chat support unverified"), true, true},
        {u8("mini · Chat support unverified"), true, false},
        {u8("Old && Gold, off in Studio"), false, false},
        {u8("Old && Gold"), false, false},
        {u8("---"), true, false},
        {u8("Add AI Connection…"), true, false},
    };
    EXPECT_EQ(runsOnRowItems(items()), expected);
    grabAndSave(items(), u8("agent-runs-on-menu"));

    // A catalogue arriving while the menu is open shows in place.
    ASSERT_EQ(opens.calls.size(), 1);
    statuses.autoReply = [](const QString &) {
        return std::optional(choicesStatus("work", {choicesModel("gpt", u8("GPT"))}, true));
    };
    runTask(choices->loadModels(u8("work")));
    // The new catalogue has no "mini", so seven entries become six without the menu being opened
    // again.
    EXPECT_EQ(items().actions().size(), expected.size() - 1);

    // The actions are read afresh, as the update may have replaced them. The header is still at 0,
    // which leaves the GPT entry at 1.
    items().actions()[1]->trigger();
    EXPECT_EQ(chosen, QStringList{u8("work:gpt")});
    items().actions().last()->trigger();
    EXPECT_EQ(adds, 1);
    items().hide();
}

TEST_F(AgentRunsOnRowTest, TheSavedConnectionOffHereShowsItsNoteAndATurnOnButtonThatWaitsWhileBusy)
{
    row->setInputs({.name = u8("Scout"),
        .accountId = u8("old"),
        .provider = u8("anthropic"),
        .model = u8("sonnet"),
        .savedAccountId = u8("old")});
    pumpEvents();
    auto *note = row->findChild<QLabel *>(u8("agentRunsOnNoteSavedOffHere"));
    ASSERT_TRUE(note);
    // Names reach the screen as plain text.
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    // In this label the ampersand stands single, unlike in the menu. Just the beginning is
    // compared, so the note may go on after it.
    EXPECT_TRUE(note->text().startsWith(u8("Old & Gold isn't turned on in Studio, so Scout can't run here.")));
    auto *turnOn = row->findChild<SecondaryButton *>(u8("agentRunsOnTurnOn"));
    ASSERT_TRUE(turnOn && turnOn->isVisible());
    EXPECT_EQ(turnOn->text(), u8("Turn On in Studio"));
    EXPECT_GT(turnOn->geometry().top(), note->geometry().top());
    clickThroughWindow(*turnOn);
    EXPECT_EQ(turnOnPresses, 1);
    grabAndSave(window, u8("agent-runs-on-row-saved-off"));

    // The inputs are the same except for the running turn-on. The button found earlier is checked
    // again, so the row must keep that widget and not build a new one.
    row->setInputs({.name = u8("Scout"),
        .accountId = u8("old"),
        .provider = u8("anthropic"),
        .model = u8("sonnet"),
        .savedAccountId = u8("old"),
        .turningOn = true});
    EXPECT_FALSE(turnOn->isEnabled());

    // Turned on, the note and the button go.
    turnOns.autoReply = [](const QString &) { return std::optional<std::exception_ptr>(nullptr); };
    // The automatic answer holds a null exception, which means success. No new inputs follow, so
    // the row has to notice the change through the choices it shares with the test.
    runTask(choices->turnOn(u8("old"), u8("w1")));
    // The note must be gone from the row altogether, while the button may remain as long as it is
    // hidden.
    EXPECT_FALSE(row->findChild<QLabel *>(u8("agentRunsOnNoteSavedOffHere")));
    EXPECT_FALSE(turnOn->isVisible());
}

} // namespace
} // namespace quorell::test
