// The display-ready message compares by every field, so a copy the chat
// screen changes in any way is a new value the timeline redraws.

#include "models/chat/EnhancedChatMessage.h"

#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace quorell;

namespace {

// The creation time and the one recovery action are set because the tests below dereference the
// time and change the first action. Cost, thoughts, images and the stop line are left unset, so
// that giving them a zero or empty value is a real change.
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
    const EnhancedChatMessage base = sample();
    // An absent option differs from a present but empty one: a cost of 0.0, an empty list and an
    // empty stop line all count as changes. The creation time moves by one millisecond. "recovery
    // order" puts a copy of the sole action in front, so the list grows from one entry to two.
    test::FieldCheck(base)
        .change("sentIntoRunPending", [](auto &m) { m.origin.edit().sentIntoRunPending = true; })
        .change("sentIntoRunLate", [](auto &m) { m.origin.edit().sentIntoRunLate = SentIntoRunLate::notDelivered; })
        .change("senderName", [](auto &m) { m.origin.edit().senderName = QStringLiteral("Ada"); })
        .field("cost", &EnhancedChatMessage::cost, 0.0)
        .field("thoughts", &EnhancedChatMessage::thoughts, QStringList())
        .field("images", &EnhancedChatMessage::images, QList<ParsedImage>())
        .change("recovery label", [](auto &m) { m.recoveryActions[0].label = QStringLiteral("Add"); })
        .change("recovery order", [](auto &m) { m.recoveryActions.prepend(m.recoveryActions.first()); })
        .field("createdAt", &EnhancedChatMessage::createdAt, base.createdAt->addMSecs(1))
        .field("stopLine", &EnhancedChatMessage::stopLine, QString())
        .field("isEncrypted", &EnhancedChatMessage::isEncrypted, true);
}

TEST(EnhancedChatMessage, SameInstantInAnotherZoneIsEqual)
{
    EnhancedChatMessage other = sample();
    // Converting to another zone keeps the instant: 10:00 UTC becomes 15:00 at five hours east.
    // QDateTime's == compares instants and ignores the zone.
    other.createdAt = other.createdAt->toTimeZone(QTimeZone(3600 * 5));
    EXPECT_EQ(other, sample());
    // Equal values must hash alike under the same seed, or a hash container could hold the same
    // message twice. The hash therefore must not depend on the zone either.
    EXPECT_EQ(qHash(other, 9), qHash(sample(), 9));
    // The unset fields stay unset: absent options and false flags.
    EXPECT_EQ(other.cost, std::nullopt);
    EXPECT_EQ(other.images, std::nullopt);
    EXPECT_FALSE(other.origin->isFromSlack);
}
