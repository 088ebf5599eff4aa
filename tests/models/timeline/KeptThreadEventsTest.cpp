// A thread's log as its screen keeps it: the mapper reads the same of it as
// of the log read, and a long log's message events share what they repeat.

#include "models/timeline/KeptThreadEvents.h"

#include "models/timeline/ChatTimelineBackendMapper.h"
#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using Mapper = ChatTimelineBackendMapper;

ThreadsAPI::ThreadEvent messageEvent(qint64 sequence, const char *messageId, const char *role)
{
    const QByteArray payload = QByteArray(R"({"role":")") + role + R"(","source":"web"})";
    ThreadsAPI::ThreadEvent event = threadEvent({.id = sequence,
        .sequence = sequence,
        .type = "message.created",
        .payload = payload.constData(),
        .turnId = "turn-1",
        .messageId = messageId,
        .eventId = "e-message"});
    event.clientMessageId = QStringLiteral("client-") + event.messageId.value();
    event.debugRef = EventPayload{{QStringLiteral("trace"), AnyCodable{QStringLiteral("t-1")}}};
    event.createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'000 + sequence, Qt::UTC);
    return event;
}

// The person's question, an asset made, the agent's answer, a stop asked
// for and the turn's end, each event as the server sends it.
QList<ThreadsAPI::ThreadEvent> readLog()
{
    QList<ThreadsAPI::ThreadEvent> events{
        messageEvent(1, "m-1", "user"),
        threadEvent({.id = 2,
            .sequence = 2,
            .type = "asset.created",
            .payload = R"({"asset_id":"a-1","asset_title":"Plan","turn_id":"turn-1"})",
            .turnId = "turn-1",
            .eventId = "e-asset"}),
        messageEvent(3, "m-2", "assistant"),
        threadEvent({.id = 4, .sequence = 4, .type = "turn.stop_requested", .turnId = "turn-1", .eventId = "e-stop"}),
        threadEvent({.id = 5,
            .sequence = 5,
            .type = "turn.completed",
            .payload = R"({"status":"completed"})",
            .turnId = "turn-1",
            .eventId = "e-end"}),
    };
    events[1].createdAt = QDateTime::fromSecsSinceEpoch(1'700'000'002, Qt::UTC);
    return events;
}

TEST(KeptThreadEvents, TheMapperReadsTheSameOfTheKeptLog)
{
    const QList<ThreadsAPI::ThreadEvent> read = readLog();
    const QList<ThreadsAPI::ThreadEvent> kept = keptThreadEvents(read);
    ASSERT_EQ(kept.size(), read.size());
    EXPECT_EQ(Mapper::messageAnchors(kept), Mapper::messageAnchors(read));
    EXPECT_EQ(Mapper::turnFromThreadEvents(kept), Mapper::turnFromThreadEvents(read));
    const QList<AssetTimelineCardViewModel> assets = Mapper::assetCardsFromThreadEvents(kept);
    EXPECT_EQ(assets, Mapper::assetCardsFromThreadEvents(read));
    ASSERT_EQ(assets.size(), 1);
    const Mapper::EventContentOrder order = Mapper::eventContentOrder(kept, assets);
    const Mapper::EventContentOrder readOrder = Mapper::eventContentOrder(read, assets);
    EXPECT_EQ(order.keys, readOrder.keys);
    EXPECT_EQ(order.recordedAt, readOrder.recordedAt);
    EXPECT_EQ(order.keys.size(), 3);
    // What the stop lines, retries and recoveries read of each event.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        const ThreadsAPI::ThreadEvent &event = kept[i];
        const ThreadsAPI::ThreadEvent &was = read[i];
        EXPECT_EQ(std::tie(event.id, event.threadId, event.serverSequence, event.eventType, event.turnId,
                      event.messageId, event.authorType, event.authorId, event.actorUserId, event.createdAt),
            std::tie(was.id, was.threadId, was.serverSequence, was.eventType, was.turnId, was.messageId, was.authorType,
                was.authorId, was.actorUserId, was.createdAt));
        EXPECT_EQ(event.payload.value(QStringLiteral("role")), was.payload.value(QStringLiteral("role")));
        EXPECT_FALSE(event.debugRef);
    }
    // Other events keep their ids and payloads: asset cards and approvals read them.
    EXPECT_EQ(kept[1].eventId, QStringLiteral("e-asset"));
    EXPECT_EQ(kept[1].payload, read[1].payload);
}

// Whatever a message event brought besides its role is not kept, and the
// events of one role share one payload, however many they are, as the
// events naming one author or turn share its text.
TEST(KeptThreadEvents, AMessageEventKeepsItsRoleAloneInAPayloadEachRoleShares)
{
    QList<ThreadsAPI::ThreadEvent> read;
    for (int i = 1; i <= 1000; ++i) {
        read << messageEvent(i, QByteArray("m-" + QByteArray::number(i)).constData(), i % 2 ? "user" : "assistant");
        // Each text read on its own, as a reply's are.
        read.last().authorId = QString::fromLatin1(i % 2 ? "person-1" : "agent-1");
        read.last().turnId = QStringLiteral("turn-") + QString::number((i + 1) / 2);
    }
    const QList<ThreadsAPI::ThreadEvent> kept = keptThreadEvents(read);
    ASSERT_EQ(kept.size(), 1000);
    EXPECT_EQ(kept[0].payload, payload(R"({"role":"user"})"));
    EXPECT_EQ(kept[1].payload, payload(R"({"role":"assistant"})"));
    for (qsizetype i = 2; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(kept[i].payload.isSharedWith(kept[i % 2].payload));
        EXPECT_TRUE(kept[i].eventId.isEmpty());
        EXPECT_FALSE(kept[i].clientMessageId);
        EXPECT_EQ(&*kept[i].authorId, &*kept[i % 2].authorId);
        EXPECT_EQ(*kept[i].turnId, *read[i].turnId);
        if (i % 2)
            EXPECT_EQ(&*kept[i].turnId, &*kept[i - 1].turnId) << "a question and its answer name one turn";
    }
}

} // namespace
} // namespace quorell::test
