// A thread's "approval.resolved" events merged into the manager's approval
// records: whose answers count, what a record keeps, and the local record
// an event confirms.

#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/TurnAnswerer.h"

#include "tests/services/streaming/StreamingManagerFixture.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// Each test builds events on a valid baseline, passes them to the answerer with the thread and the
// signed-in user, and reads the result back through the manager's records. Whole records are
// compared, so a field that is filled or left out by mistake shows up as well as a missing record.
// The records' ids are random, so they are checked for presence and then blanked before such a
// comparison. The manager has to be made before records are seeded or events are handed in.
const QString recordsUser = QStringLiteral("user-1");
const QDateTime recordsEventTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

class ChatStreamingManagerApprovalRecordsTest : public StreamingManagerFixture
{
protected:
    // The baseline names the user as actor and has a turn, a thread and a fixed time, while the
    // invoker stays unset. Tests change single fields from here, so a different outcome can be
    // traced to that change.
    static ThreadsAPI::ThreadEvent resolvedEvent(const QString &eventId, const QMap<QString, AnyCodable> &payload)
    {
        ThreadsAPI::ThreadEvent event;
        event.eventId = eventId;
        event.threadId = sessionThread;
        event.eventType = QStringLiteral("approval.resolved");
        event.actorUserId = recordsUser;
        event.turnId = sessionTurnA;
        event.payload = payload;
        event.createdAt = recordsEventTime;
        return event;
    }

    // The smallest payload that counts as an answer: a subject and a real boolean. Keys such as
    // the platform or the approval id are added by the tests that need them.
    static QMap<QString, AnyCodable> answered(const QString &subject, bool approved)
    {
        return {{QStringLiteral("subject"), AnyCodable{subject}}, {QStringLiteral("approved"), AnyCodable{approved}}};
    }

    // The thread's records without their random ids.
    QList<ApprovalRecord> recordsOfThread() const
    {
        QList<ApprovalRecord> records = manager->records().approvalRecordsForThread(sessionThread);
        for (ApprovalRecord &record : records) {
            // The id is checked before it is blanked, because afterwards a record that never got
            // one would compare equal. The loop works on a local copy of the list, so the
            // manager's own records keep their ids.
            EXPECT_FALSE(record.id.isNull());
            record.id = QUuid();
        }
        return records;
    }

    // Leaves the id null to match what recordsOfThread returns, and the optional fields unset. A
    // test then sets just the fields its event should add, and the event's creation time is
    // expected as the time of the answer.
    static ApprovalRecord expectedRecord(const QString &eventId, const QString &subject, bool approved)
    {
        return ApprovalRecord{.turnId = sessionTurnA,
            .subject = subject,
            .approved = approved,
            .answeredAt = recordsEventTime,
            .eventId = eventId};
    }
};

TEST_F(ChatStreamingManagerApprovalRecordsTest, OnlyTheUsersResolvedApprovalsWithAnAnswerBecomeRecords)
{
    struct Case
    {
        const char *name;
        // Edits the valid event in place. The first case changes nothing and must be recorded,
        // which shows that the rejected cases fail through their own edit and not through the
        // baseline.
        std::function<void(ThreadsAPI::ThreadEvent &)> change;
        bool recorded;
    };
    const Case cases[] = {
        {"answered by the user", [](ThreadsAPI::ThreadEvent &) {}, true},
        {"another type", [](ThreadsAPI::ThreadEvent &e) { e.eventType = QStringLiteral("approval.requested"); }, false},
        {"another user", [](ThreadsAPI::ThreadEvent &e) { e.actorUserId = QStringLiteral("user-2"); }, false},
        {"the user only invoked the turn",
            [](ThreadsAPI::ThreadEvent &e) {
                // Invoking the turn does not make the user the one who answered. The invoker does
                // count for an automatic decline, as the expired event in the next test shows.
                e.actorUserId = std::nullopt;
                e.invokerUserId = recordsUser;
            },
            false},
        {"no turn", [](ThreadsAPI::ThreadEvent &e) { e.turnId = std::nullopt; }, false},
        {"an empty subject",
            [](ThreadsAPI::ThreadEvent &e) { e.payload[QStringLiteral("subject")] = AnyCodable{QString()}; }, false},
        {"approved as text",
            [](ThreadsAPI::ThreadEvent &e) {
                // The answer has to be a boolean; the text "true" is not converted.
                e.payload[QStringLiteral("approved")] = AnyCodable{QStringLiteral("true")};
            },
            false},
        {"no approved", [](ThreadsAPI::ThreadEvent &e) { e.payload.remove(QStringLiteral("approved")); }, false},
    };
    makeManager();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the thread and the event id e-1, so a record left by an earlier case
        // would be counted in the next one and make a rejected event look recorded.
        manager->records().setApprovalRecords({});
        ThreadsAPI::ThreadEvent event = resolvedEvent(QStringLiteral("e-1"), answered(QStringLiteral("Deploy"), true));
        c.change(event);
        manager->answerer().recordResolvedApprovals({event}, sessionThread, recordsUser);
        EXPECT_EQ(recordsOfThread().size(), c.recorded ? 1 : 0);
    }
}

TEST_F(ChatStreamingManagerApprovalRecordsTest, ARecordKeepsWhatTheEventReports)
{
    QMap<QString, AnyCodable> fromIPad = answered(QStringLiteral("Deploy"), false);
    fromIPad.insert(QStringLiteral("platform"), AnyCodable{QStringLiteral("ipad")});
    fromIPad.insert(QStringLiteral("approval_id"), AnyCodable{QStringLiteral("a-9")});
    fromIPad.insert(QStringLiteral("evidence_version"), AnyCodable{qint64(4)});
    QMap<QString, AnyCodable> fromMac = answered(QStringLiteral("Merge"), true);
    fromMac.insert(QStringLiteral("platform"), AnyCodable{QStringLiteral("mac")});
    // The version is text here and an integer in the iPad payload. Only the integer 4 is expected
    // in a record; the text "4" leaves the version unset.
    fromMac.insert(QStringLiteral("evidence_version"), AnyCodable{QStringLiteral("4")});
    ThreadsAPI::ThreadEvent undated = resolvedEvent(QStringLiteral("e-2"), fromMac);
    // Without a creation time the record falls back to the clock's current time, which the
    // expected record below reads from the same clock.
    undated.createdAt = std::nullopt;
    // An automatic decline has no subject, yet it is recorded, unlike an ordinary answer with an
    // empty subject. Its days value of 7 becomes the record's day count.
    const QMap<QString, AnyCodable> expired{{QStringLiteral("approved"), AnyCodable{false}},
        {QStringLiteral("actor"), AnyCodable{QStringLiteral("system")}},
        {QStringLiteral("reason"), AnyCodable{QStringLiteral("expired")}},
        {QStringLiteral("days"), AnyCodable{qint64(7)}}};
    ThreadsAPI::ThreadEvent declined = resolvedEvent(QStringLiteral("e-3"), expired);
    // Nobody acted on an expired approval, so the invoker decides whose record it is. The copy
    // below differs in its event id and its invoker, user-2, and must be dropped.
    declined.actorUserId = std::nullopt;
    declined.invokerUserId = recordsUser;
    ThreadsAPI::ThreadEvent declinedForOther = declined;
    declinedForOther.eventId = QStringLiteral("e-4");
    declinedForOther.invokerUserId = QStringLiteral("user-2");

    makeManager();
    manager->answerer().recordResolvedApprovals(
        {resolvedEvent(QStringLiteral("e-1"), fromIPad), undated, declined, declinedForOther}, sessionThread,
        recordsUser);

    ApprovalRecord onIPad = expectedRecord(QStringLiteral("e-1"), QStringLiteral("Deploy"), false);
    onIPad.approvalId = QStringLiteral("a-9");
    // The iPad is noted as another device, while the platform "mac" leaves this field unset in the
    // next record.
    onIPad.elsewhere = DevicePlatform::ipad;
    onIPad.evidenceVersion = 4;
    ApprovalRecord onMac = expectedRecord(QStringLiteral("e-2"), QStringLiteral("Merge"), true);
    onMac.answeredAt = clock.now();
    ApprovalRecord automatic = expectedRecord(QStringLiteral("e-3"), QString(), false);
    automatic.declinedAutomaticallyAfterDays = 7;
    // Four events go in and three records come out, in the order of the events; e-4 is the one
    // left out.
    EXPECT_EQ(recordsOfThread(), (QList<ApprovalRecord>{onIPad, onMac, automatic}));
}

TEST_F(ChatStreamingManagerApprovalRecordsTest, AnEventReplacesTheLocalRecordItConfirmsAndRepeatsChangeNothing)
{
    // A local record has no event id and no answer time, which is how it differs from one that
    // came from an event.
    const auto local = [](const std::optional<QString> &approvalId, std::optional<qint64> version, QString subject) {
        return ApprovalRecord{.id = QUuid::createUuid(),
            .turnId = sessionTurnA,
            .subject = std::move(subject),
            .approved = true,
            .approvalId = approvalId,
            .evidenceVersion = version};
    };
    // Approval a-1 at version 3 matches the event even though the subject differs, so the id and
    // version decide the match and the event's wording "Deploy" replaces the old one.
    const ApprovalRecord sameApproval = local(QStringLiteral("a-1"), 3, QStringLiteral("Old wording"));
    // Same approval id and the event's own subject, but version 2 against the event's 3, so this
    // record must stay.
    const ApprovalRecord otherVersion = local(QStringLiteral("a-1"), 2, QStringLiteral("Deploy"));
    // The turn and subject equal the event's and there is no approval id to tell them apart. Only
    // its place under another thread keeps this record from being confirmed.
    const ApprovalRecord otherThread = local(std::nullopt, std::nullopt, QStringLiteral("Deploy"));
    QMap<QString, AnyCodable> payload = answered(QStringLiteral("Deploy"), true);
    payload.insert(QStringLiteral("approval_id"), AnyCodable{QStringLiteral("a-1")});
    payload.insert(QStringLiteral("evidence_version"), AnyCodable{qint64(3)});
    const QList<ThreadsAPI::ThreadEvent> events{resolvedEvent(QStringLiteral("e-1"), payload)};

    makeManager();
    manager->records().setApprovalRecords(
        {{sessionThread, {otherVersion, sameApproval}}, {QStringLiteral("t-2"), {otherThread}}});
    int changes = 0;
    // Connected after the records are seeded, so the count covers only what the events cause.
    QObject::connect(manager.get(), &ChatStreamingManager::changed, [&changes] { ++changes; });

    manager->answerer().recordResolvedApprovals(events, sessionThread, recordsUser);
    ApprovalRecord confirmed = expectedRecord(QStringLiteral("e-1"), QStringLiteral("Deploy"), true);
    confirmed.approvalId = QStringLiteral("a-1");
    confirmed.evidenceVersion = 3;
    ApprovalRecord keptLocal = otherVersion;
    keptLocal.id = QUuid();
    EXPECT_EQ(recordsOfThread(), (QList<ApprovalRecord>{keptLocal, confirmed}));
    // Read directly and not through recordsOfThread, so the id is compared too: the other thread's
    // record must be exactly the one that was seeded.
    EXPECT_EQ(manager->records().approvalRecordsForThread(QStringLiteral("t-2")), QList<ApprovalRecord>{otherThread});
    EXPECT_EQ(changes, 1);

    // The same event arriving again must neither add a record nor signal a change, so the count
    // stays at 1.
    manager->answerer().recordResolvedApprovals(events, sessionThread, recordsUser);
    EXPECT_EQ(recordsOfThread(), (QList<ApprovalRecord>{keptLocal, confirmed}));
    EXPECT_EQ(changes, 1);
}

TEST_F(ChatStreamingManagerApprovalRecordsTest, WithoutASignedInUserNothingIsRecorded)
{
    makeManager();
    manager->answerer().recordResolvedApprovals(
        {resolvedEvent(QStringLiteral("e-1"), answered(QStringLiteral("Deploy"), true))}, sessionThread, std::nullopt);
    // The event itself would be recorded for a signed-in user. The records of all threads are
    // checked here, so not even an empty entry for this thread may appear.
    EXPECT_TRUE(manager->records().approvalRecords().isEmpty());
}

} // namespace
} // namespace quorell::test
