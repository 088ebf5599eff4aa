// Entry identities: server ids trimmed, local ids from exactly the fields
// that describe an item, and de-duplication that keeps the first position.

#include "models/timeline/TimelineEntryIdentity.h"

#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/ChatTimelineTurnInput.h"
#include "models/timeline/StableLocalID.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorell;

namespace {

// The id stays unset, so stableMessageKey has to build a local key from the fields. The author id
// is filled in on purpose although it is not part of that key, which lets a later step change it
// and expect no difference.
EnhancedChatMessage unnamedMessage()
{
    return EnhancedChatMessage{
        .threadId = QStringLiteral("th"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Hello"),
        .model = QStringLiteral("m"),
        .createdAt = QDateTime::fromSecsSinceEpoch(1773144000, Qt::UTC),
        .origin = MessageOrigin{.authorId = QStringLiteral("u1")},
    };
}

} // namespace

TEST(TimelineEntryIdentity, MessageKeyIsTheTrimmedIdElseItsFields)
{
    EnhancedChatMessage named = unnamedMessage();
    // A server id wins over the fields. It is trimmed at both ends and used bare, so " m1\n"
    // becomes "m1" without the "local-message" prefix.
    named.id = QStringLiteral(" m1\n");
    EXPECT_EQ(stableMessageKey(named), QStringLiteral("m1"));

    // The ten fields in order; a whole-second time keeps its ".0".
    const EnhancedChatMessage unnamed = unnamedMessage();
    // An absent field still holds its slot as std::nullopt. Thread, role and content therefore sit
    // in slots one to three, the model in slot five and the time in slot seven.
    const QString expected = stableLocalID(QStringLiteral("local-message"),
        {QStringLiteral("th"), QStringLiteral("assistant"), QStringLiteral("Hello"), std::nullopt, QStringLiteral("m"),
            std::nullopt, QStringLiteral("1773144000.0"), std::nullopt, std::nullopt, std::nullopt});
    EXPECT_EQ(stableMessageKey(unnamed), expected);

    // Milliseconds survive into the key as a decimal fraction without trailing zeros:
    // 1773144000250 ms is written "1773144000.25", not ".250".
    EnhancedChatMessage fraction = unnamed;
    fraction.createdAt = QDateTime::fromMSecsSinceEpoch(1773144000250, Qt::UTC);
    EXPECT_EQ(stableMessageKey(fraction),
        stableLocalID(QStringLiteral("local-message"),
            {QStringLiteral("th"), QStringLiteral("assistant"), QStringLiteral("Hello"), std::nullopt,
                QStringLiteral("m"), std::nullopt, QStringLiteral("1773144000.25"), std::nullopt, std::nullopt,
                std::nullopt}));

    // Fields outside the ten leave the key alone; each of the ten changes it.
    EnhancedChatMessage other = unnamed;
    other.origin.edit().authorId = QStringLiteral("u2");
    other.tokens = 4;
    // An id of nothing but spaces counts as no id, so the key still comes from the fields.
    other.id = QStringLiteral("  ");
    EXPECT_EQ(stableMessageKey(other), expected);
    // Each change touches exactly one of the ten fields. Model and time are cleared instead of
    // replaced, which shows that an absent value gives a different key from a present one.
    const std::function<void(EnhancedChatMessage &)> changes[] = {
        [](auto &m) { m.threadId = QStringLiteral("t2"); },
        [](auto &m) { m.role = QStringLiteral("user"); },
        [](auto &m) { m.content = QStringLiteral("Hello!"); },
        [](auto &m) { m.agentRole = QStringLiteral("Scout"); },
        [](auto &m) { m.model = std::nullopt; },
        [](auto &m) { m.provider = QStringLiteral("p"); },
        [](auto &m) { m.createdAt = std::nullopt; },
        [](auto &m) { m.origin.edit().authorType = QStringLiteral("agent"); },
        [](auto &m) { m.origin.edit().parentMessageId = QStringLiteral("p1"); },
        [](auto &m) { m.origin.edit().senderName = QStringLiteral("Ana"); },
    };
    for (const auto &change : changes) {
        // A fresh copy for each change keeps the changes from adding up, so a field that the key
        // ignored would show up as an equal key.
        EnhancedChatMessage changed = unnamed;
        change(changed);
        EXPECT_NE(stableMessageKey(changed), expected);
        EXPECT_TRUE(stableMessageKey(changed).startsWith(QStringLiteral("local-message-")));
    }
}

TEST(TimelineEntryIdentity, TurnKeyFallsBackToTheRunThenAFixedComponent)
{
    // The cases walk down the fallbacks: a turn id that is not blank, then a run id that is not
    // blank, then one fixed component. The word "run" goes in ahead of the run id, and both ids
    // are trimmed first. With neither id, different turns share the same key.
    const struct
    {
        const char *turnId;
        std::optional<QString> runId;
        QString expected;
    } cases[] = {
        {" t1 ", QStringLiteral("r1"), QStringLiteral("t1")},
        {"", QStringLiteral(" r1\t"),
            stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("run"), QStringLiteral("r1")})},
        {"\n", QStringLiteral(" "),
            stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("missing-turn-and-run-id")})},
        {"", std::nullopt, stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("missing-turn-and-run-id")})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.turnId);
        ChatTimelineTurnInput turn;
        turn.turnId = QString::fromUtf8(c.turnId);
        turn.runId = c.runId;
        EXPECT_EQ(stableTurnKey(turn), c.expected);
    }
}

TEST(TimelineEntryIdentity, GeneratedFileKeyIsTheIdElseNameAndLink)
{
    const QUrl link(QStringLiteral("https://x.test/a"));
    EXPECT_EQ(stableGeneratedFileKey(GeneratedFile{.id = QStringLiteral(" f1 "), .name = QStringLiteral("a")}),
        QStringLiteral("f1"));
    // A blank id falls back to the name followed by the link's text, in that order.
    EXPECT_EQ(
        stableGeneratedFileKey(GeneratedFile{.id = QStringLiteral(" "), .name = QStringLiteral("a"), .url = link}),
        stableLocalID(QStringLiteral("local-generated-file"),
            {QStringLiteral("a"), QStringLiteral("https://x.test/a")}));
    // A missing link is passed as std::nullopt, so the second component is kept and not dropped.
    EXPECT_EQ(stableGeneratedFileKey(GeneratedFile{.name = QStringLiteral("a")}),
        stableLocalID(QStringLiteral("local-generated-file"), {QStringLiteral("a"), std::nullopt}));
}

TEST(TimelineEntryIdentity, DedupKeepsTheLastEntryAtTheFirstPosition)
{
    const auto bubble = [](const char *id, const char *content) {
        return ChatTimelineEntry{
            MessageBubbleViewModel{.id = QString::fromUtf8(id), .content = QString::fromUtf8(content)}};
    };
    // The first and third bubbles share the id "x" and differ only in content, so comparing whole
    // entries reveals which of the two survived.
    const ChatTimelineEntry a = bubble("x", "A"), b = bubble("y", "B"), c = bubble("x", "C");
    // The third entry replaces the first where it stood: "x" holds A, then "y" holds B, then "x"
    // is overwritten with C, giving C, B.
    EXPECT_EQ(dedupedByEntryID({a, b, c}), (QList<ChatTimelineEntry>{c, b}));
    EXPECT_EQ(dedupedByEntryID({}), QList<ChatTimelineEntry>{});

    // Different cases with one id are one entry too.
    const ChatTimelineEntry status{TurnStatusLineViewModel{.id = QStringLiteral("y")}};
    // Slot "x" goes from A to C and back to A, while slot "y" goes from bubble B to the status
    // line. The order of first appearance, x before y, stays.
    EXPECT_EQ(dedupedByEntryID({a, b, c, status, a}), (QList<ChatTimelineEntry>{a, status}));
}
