// The display-ready message compares by every field, so a copy the chat
// screen changes in any way is a new value the timeline redraws.

#include "models/chat/EnhancedChatMessage.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>
#include <QtCore/QTimeZone>

#include <functional>

using namespace quorell;

namespace {

EnhancedChatMessage sample()
{
    return EnhancedChatMessage{
        .id = QStringLiteral("m1"),
        .threadId = QStringLiteral("t1"),
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("Done."),
        .createdAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC),
        .recoveryActions = {ProviderRecoveryAction{.kind = ProviderRecoveryAction::Kind::addProvider,
                                                   .label = QStringLiteral("Add a key"),
                                                   .deepLink = QUrl(QStringLiteral("quorell://providers/add"))}},
    };
}

} // namespace

TEST(EnhancedChatMessage, AnyChangedFieldMakesANewValue)
{
    struct Case
    {
        const char *field;
        std::function<void(EnhancedChatMessage &)> change;
    };
    const Case cases[] = {
        {"sentIntoRunPending", [](auto &m) { m.sentIntoRunPending = true; }},
        {"sentIntoRunLate", [](auto &m) { m.sentIntoRunLate = SentIntoRunLate::notDelivered; }},
        {"senderName", [](auto &m) { m.senderName = QStringLiteral("Ada"); }},
        {"cost", [](auto &m) { m.cost = 0.0; }},
        {"thoughts", [](auto &m) { m.thoughts = QStringList(); }},
        {"images", [](auto &m) { m.images = QList<ParsedImage>(); }},
        {"recovery label", [](auto &m) { m.recoveryActions[0].label = QStringLiteral("Add"); }},
        {"recovery order", [](auto &m) { m.recoveryActions.prepend(m.recoveryActions.first()); }},
        {"createdAt", [](auto &m) { m.createdAt = m.createdAt->addMSecs(1); }},
        {"stopLine", [](auto &m) { m.stopLine = QString(); }},
    };
    const EnhancedChatMessage base = sample();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EnhancedChatMessage changed = base;
        c.change(changed);
        EXPECT_NE(changed, base);
        EXPECT_EQ((QSet<EnhancedChatMessage>{base, changed}).size(), 2);
    }
}

TEST(EnhancedChatMessage, SameInstantInAnotherZoneIsEqual)
{
    EnhancedChatMessage other = sample();
    other.createdAt = other.createdAt->toTimeZone(QTimeZone(3600 * 5));
    EXPECT_EQ(other, sample());
    EXPECT_EQ(qHash(other, 9), qHash(sample(), 9));
    // The unset fields stay unset: absent options and false flags.
    EXPECT_EQ(other.cost, std::nullopt);
    EXPECT_EQ(other.images, std::nullopt);
    EXPECT_FALSE(other.isFromSlack);
}
