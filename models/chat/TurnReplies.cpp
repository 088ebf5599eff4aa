/*
 * Turns the JSON replies of the turn endpoints into typed records. A key read with required() has
 * to be there for the reply to be accepted, while an optional() key may be missing and leaves its
 * field absent. The approval reply is the special case: its "resolved" value comes in several
 * shapes, so it is taken raw from the object and readResolved brings it to one flag and one count.
 */
#include "models/chat/TurnReplies.h"

#include "base/json/JSONError.h"
#include "base/json/Reader.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QRegularExpression>

namespace quorell::TurnsAPI {

namespace {

// Both forms of the answer, filled together so that neither is known without the other.
struct ResolvedCount
{
    bool resolved;
    qint64 count;
};

// "resolved" as a boolean, a count, or text of either; each wrong type is
// passed over, and what none of them reads is absent.
std::optional<ResolvedCount> readResolved(const QJsonValue &value)
{
    // A boolean carries no count, so true stands for 1 and false for 0.
    if (value.isBool())
        return ResolvedCount{value.toBool(), value.toBool() ? 1 : 0};
    if (value.isDouble()) {
        // The strict integer read throws on a number it cannot take as qint64. The exception is
        // caught here so that an odd "resolved" does not fail the whole reply.
        try {
            const qint64 n = json::read<qint64>(value, json::Location::root());
            // Zero and negative counts mean not resolved, but the count is kept as sent: -2 gives
            // false with -2.
            return ResolvedCount{n > 0, n};
        } catch (const json::JSONError &) {
            return std::nullopt;
        }
    }
    if (!value.isString())
        return std::nullopt;
    // Trimming and lowering first lets " Yes " match "yes" below.
    const QString text = value.toString().trimmed().toLower();
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (decimal.match(text).hasMatch()) {
        bool inRange = false;
        // toLongLong returns 0 on overflow, so the flag is what tells "0" from digits too large
        // for 64 bits. "+3" gives true with 3, "0" gives false with 0, and "9223372036854775808"
        // is absent.
        const qint64 n = text.toLongLong(&inRange);
        return inRange ? std::optional(ResolvedCount{n > 0, n}) : std::nullopt;
    }
    if (text == u"true" || text == u"yes")
        return ResolvedCount{true, 1};
    if (text == u"false" || text == u"no")
        return ResolvedCount{false, 0};
    return std::nullopt;
}

} // namespace

WaitingTurn WaitingTurn::fromJson(const json::Reader &r)
{
    WaitingTurn turn;
    turn.turnId = r.required<QString>("turn_id");
    turn.threadId = r.required<QString>("thread_id");
    turn.wyrleId = r.optional<QString>("wyrle_id");
    turn.pending = r.required<Kind>("pending");
    turn.updatedAt = r.required<QString>("updated_at");
    return turn;
}

// Covers the same fields as operator==, so equal turns hash alike. has_value() goes in next to the
// text because an absent wyrleId and an empty one are unequal, yet value_or gives the same text
// for both.
size_t qHash(const WaitingTurn &turn, size_t seed)
{
    return qHashMulti(seed, turn.turnId, turn.threadId, turn.wyrleId.has_value(), turn.wyrleId.value_or(QString()),
        json::rawValue(turn.pending), turn.updatedAt);
}

WaitingTurnListResponse WaitingTurnListResponse::fromJson(const json::Reader &r)
{
    return WaitingTurnListResponse{.turns = r.required<QList<WaitingTurn>>("turns")};
}

ThreadActivityEvent ThreadActivityEvent::fromJson(const json::Reader &r)
{
    ThreadActivityEvent event;
    event.id = r.required<qint64>("id");
    event.threadId = r.required<QString>("thread_id");
    event.turnId = r.optional<QString>("turn_id");
    event.agentRunId = r.optional<QString>("agent_run_id");
    event.eventType = r.required<QString>("event_type");
    // The payload key must be present, but nulls among its values are accepted and become empty
    // text, by the rule of AnyCodable.
    event.payload = r.required<QMap<QString, AnyCodable>>("payload");
    event.createdAt = r.optional<QDateTime>("created_at");
    return event;
}

ThreadActivityListResponse ThreadActivityListResponse::fromJson(const json::Reader &r)
{
    ThreadActivityListResponse page;
    page.events = r.required<QList<ThreadActivityEvent>>("events");
    // Required even when the page carries no events, so a caller has a cursor after each
    // successful read.
    page.nextAfterId = r.required<qint64>("next_after_id");
    return page;
}

LateMessageResponse LateMessageResponse::fromJson(const json::Reader &r)
{
    return LateMessageResponse{.messageId = r.optional<QString>("message_id"),
        .roleId = r.optional<QString>("role_id")};
}

SteeringResponse SteeringResponse::fromJson(const json::Reader &r)
{
    return SteeringResponse{.status = r.required<QString>("status"), .messageId = r.required<QString>("message_id")};
}

PushedTurnFactsResponse PushedTurnFactsResponse::fromJson(const json::Reader &r)
{
    return PushedTurnFactsResponse{.p = r.required<qint64>("p"), .status = r.required<QString>("status")};
}

HermesApprovalResolutionResponse HermesApprovalResolutionResponse::fromJson(const json::Reader &r)
{
    HermesApprovalResolutionResponse reply;
    reply.runId = r.optional<QString>("run_id");
    reply.status = r.optional<QString>("status");
    // A missing key yields an undefined value, which readResolved passes over like a wrong type.
    // Both fields are then left absent.
    if (const auto resolved = readResolved(r.object().value(QLatin1String("resolved")))) {
        reply.resolved = resolved->resolved;
        reply.resolvedCount = resolved->count;
    }
    return reply;
}

} // namespace quorell::TurnsAPI
