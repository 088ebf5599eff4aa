// Queued messages are equal only when every field is, the content's case
// and payload included; the queue's lookup by id is not equality.

#include "models/chat/QueuedMessage.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>

using namespace quorell;

namespace {

// The fixed ids make two calls give equal messages. Two attachments are needed so that swapping
// them alters something; fields not named here, such as the user id, keep their defaults for a
// change to set.
QueuedMessage sampleQueuedText()
{
    return QueuedMessage{
        .id = QUuid(QStringLiteral("{6f1c2b9e-3a4d-4e5f-8a9b-0c1d2e3f4a5b}")),
        .idempotencyKey = QStringLiteral("0b6c1a27-58f1-4b8e-9d7e-2f4a6c8e0a1b"),
        .content = QueuedMessage::Text{.text = QStringLiteral("hello"),
            .attachments = {FileAttachmentDetail{.id = QStringLiteral("f1")},
                FileAttachmentDetail{.id = QStringLiteral("f2")}}},
        .roleId = QStringLiteral("role-1"),
        .roles = {Role{.id = QStringLiteral("role-1")}},
        .parentMessageId = QStringLiteral("m1"),
    };
}

} // namespace

TEST(QueuedMessage, EqualityCoversEveryFieldAndTheContentCase)
{
    const QueuedMessage base = sampleQueuedText();
    EXPECT_EQ(base, sampleQueuedText());

    struct Change
    {
        const char *name;
        // A plain function pointer takes only lambdas without captures, so a change can work on
        // nothing but the message passed to it.
        void (*apply)(QueuedMessage &);
    };
    // The voice case reuses "hello", the sample's text, so only the variant's active alternative
    // tells the two apart. The attempt id goes from absent to an empty string, which must count as
    // a difference.
    const Change changes[] = {
        {"idempotency key", [](QueuedMessage &m) { m.idempotencyKey = QStringLiteral("other"); }},
        {"text", [](QueuedMessage &m) { std::get<QueuedMessage::Text>(m.content).text += QLatin1Char(' '); }},
        {"attachment order",
            [](QueuedMessage &m) {
                auto &attachments = std::get<QueuedMessage::Text>(m.content).attachments;
                std::swap(attachments[0], attachments[1]);
            }},
        {"voice with the same text as audio file id",
            [](QueuedMessage &m) { m.content = QueuedMessage::Voice{.audioFileId = QStringLiteral("hello")}; }},
        {"role id absent", [](QueuedMessage &m) { m.roleId.reset(); }},
        {"roles", [](QueuedMessage &m) { m.roles.clear(); }},
        {"parent id", [](QueuedMessage &m) { m.parentMessageId = QStringLiteral("m2"); }},
        {"user id", [](QueuedMessage &m) { m.firebaseUserID = QStringLiteral("u1"); }},
        {"attempt id", [](QueuedMessage &m) { m.analyticsAttemptID = QString(); }},
        {"refusals", [](QueuedMessage &m) { m.refusalsWithNoTurn = 1; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // A fresh copy for each change keeps changes from adding up, and gives std::get a Text to
        // find even after the voice case.
        QueuedMessage changed = base;
        change.apply(changed);
        // With the id unchanged, the inequality below can come only from the changed field.
        EXPECT_EQ(changed.id, base.id);
        EXPECT_NE(changed, base);
    }
}

TEST(QueuedMessage, VoiceContentsCompareByAudioFileId)
{
    // Held as the variant rather than as a Voice, so the comparison runs through Content, as it
    // does inside a message.
    const QueuedMessage::Content voice = QueuedMessage::Voice{.audioFileId = QStringLiteral("a1")};
    EXPECT_EQ(voice, QueuedMessage::Content(QueuedMessage::Voice{.audioFileId = QStringLiteral("a1")}));
    EXPECT_NE(voice, QueuedMessage::Content(QueuedMessage::Voice{.audioFileId = QStringLiteral("a2")}));
}
