/*
 * Checks what the row above the composer says about where the next message goes: the chip's spoken
 * label and hint, the notice during a running turn, the tick on the current agent and the failed
 * handoff. The functions take plain values and return text or a flag, so a test builds a
 * recipient, changes one field and reads the result. Most start from a recipient whose agent is
 * Ada and whose list holds just her.
 */
#include "viewmodels/composer/ComposerRecipientRow.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

Role composerRecipientRowRole(const QString &id, const QString &name)
{
    Role role;
    role.id = id;
    role.name = name;
    return role;
}

// The agent is set both as the current one and in the list. The two are read separately: the tick
// goes by the current agent, and the chip's wording changes when the list is emptied.
ComposerRecipient composerRecipientRowAgent()
{
    const Role ada = composerRecipientRowRole(QStringLiteral("r1"), QStringLiteral("Ada"));
    return ComposerRecipient{.agentName = QStringLiteral("Ada"), .agent = ada, .agents = {ada}};
}

TEST(ComposerRecipient, everyoneHereIsTheSameEmptyValueEachTime)
{
    // Asks twice, so a value that differed on the second call would show up.
    for (const ComposerRecipient &everyone : {ComposerRecipient::everyoneHere(), ComposerRecipient::everyoneHere()}) {
        EXPECT_EQ(everyone.agentName, QStringLiteral("Everyone here"));
        EXPECT_TRUE(everyone.toPeople);
        EXPECT_FALSE(everyone.agent);
        EXPECT_TRUE(everyone.agents.isEmpty());
        EXPECT_FALSE(everyone.onChoose);
        EXPECT_FALSE(everyone.claude);
        EXPECT_FALSE(everyone.handoffs);
    }
}

TEST(ComposerRecipientRow, tellsWhereAMessageTypedDuringATurnGoes)
{
    // A state that does give a notice. Each case below changes one field of it, so a different
    // result can be traced to that field.
    const ComposerRecipientRowInputs running{.recipient = composerRecipientRowAgent(),
        .text = QStringLiteral("next"),
        .isAgentRunning = true,
        .goesIntoRunOn = TurnRoute::hermes};
    // The expected notice is optional because several cases must give none at all, which is not
    // the same as an empty text. The attachment case leaves the route on hermes, so it shows that
    // an attachment outweighs the route.
    const struct
    {
        const char *name;
        std::function<void(ComposerRecipientRowInputs &)> change;
        std::optional<QString> notice;
    } cases[] = {
        {"into the run on hermes", [](auto &) {}, QStringLiteral("Ada sees this between steps")},
        {"into the run elsewhere", [](auto &i) { i.goesIntoRunOn = TurnRoute::byokCloud; },
            QStringLiteral("Ada may see this between steps")},
        {"after the run", [](auto &i) { i.goesIntoRunOn = std::nullopt; }, QStringLiteral("Sends when Ada finishes")},
        {"an attachment waits for the run's end", [](auto &i) { i.hasAttachments = true; },
            QStringLiteral("Sends when Ada finishes")},
        {"the running agent's own name", [](auto &i) { i.runningAgentName = QStringLiteral("Grace"); },
            QStringLiteral("Grace sees this between steps")},
        {"blank text", [](auto &i) { i.text = QStringLiteral(" \n\t "); }, std::nullopt},
        {"to people", [](auto &i) { i.recipient = ComposerRecipient::everyoneHere(); }, std::nullopt},
        {"no agent runs", [](auto &i) { i.isAgentRunning = false; }, std::nullopt},
        {"only a state update left", [](auto &i) { i.onlyThreadStateUpdateLeft = true; }, std::nullopt},
    };
    for (const auto &c : cases) {
        // A fresh copy for each case keeps one change from leaking into the next.
        ComposerRecipientRowInputs inputs = running;
        c.change(inputs);
        EXPECT_EQ(recipientRowRunningTurnNotice(inputs), c.notice) << c.name;
    }
}

TEST(ComposerRecipientRow, readsTheChipForAssistiveTechnology)
{
    const ComposerRecipient everyone = ComposerRecipient::everyoneHere();
    EXPECT_EQ(recipientAccessibilityLabel(everyone), QStringLiteral("To everyone here"));
    EXPECT_EQ(recipientAccessibilityHint(everyone), QStringLiteral("Mention one of your agents with @ to ask it"));

    ComposerRecipient alone = composerRecipientRowAgent();
    // With no list there is nobody else to pick: the label is the bare name and the hint is empty.
    // The picker below holds a single agent, and that is already enough for "To Ada" and a hint.
    alone.agents.clear();
    EXPECT_EQ(recipientAccessibilityLabel(alone), QStringLiteral("Ada"));
    EXPECT_EQ(recipientAccessibilityHint(alone), QString());

    const ComposerRecipient picker = composerRecipientRowAgent();
    EXPECT_EQ(recipientAccessibilityLabel(picker), QStringLiteral("To Ada"));
    EXPECT_EQ(recipientAccessibilityHint(picker), QStringLiteral("Choose who the next message goes to"));
}

TEST(ComposerRecipientRow, ticksTheCurrentAgentAndShowsAFailedHandoff)
{
    ComposerRecipient recipient = composerRecipientRowAgent();
    // Agents are compared by id. r1 is current even under another name, while r2 is not, although
    // it is called Ada.
    EXPECT_TRUE(isCurrentRecipient(recipient, composerRecipientRowRole(QStringLiteral("r1"), QStringLiteral("Other"))));
    EXPECT_FALSE(isCurrentRecipient(recipient, composerRecipientRowRole(QStringLiteral("r2"), QStringLiteral("Ada"))));
    // With no current agent nothing gets the tick, even where id and name would have matched.
    recipient.agent.reset();
    EXPECT_FALSE(isCurrentRecipient(recipient, composerRecipientRowRole(QStringLiteral("r1"), QStringLiteral("Ada"))));

    EXPECT_FALSE(showsHandoffFailure(recipient));
    // Handoffs that are present and switched on show no failure yet; the failed flag has to be set
    // as well.
    recipient.handoffs = ComposerHandoffs{.isOn = true};
    EXPECT_FALSE(showsHandoffFailure(recipient));
    recipient.handoffs->failed = true;
    EXPECT_TRUE(showsHandoffFailure(recipient));
}

} // namespace
} // namespace quorell
