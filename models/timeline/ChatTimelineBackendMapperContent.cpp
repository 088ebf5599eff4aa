/*
 * Turns a thread's event log into timeline content: generated files, asset cards, handoff and
 * fanout rows, and an ordered list of keys that places cards and dispatches among the messages. A
 * dispatch event passes strict payload checks and yields no row at all when one fails. Cards must
 * be made first, because eventContentOrder gives an asset key only when it equals the id of a card
 * passed in. Its result goes to contentOrderWithMessages, which adds the messages no event named;
 * appendedMessageKeys is the shorter way for messages added at the end. Row ids and order keys are
 * built separately, so their prefixes must change together.
 */
#include "models/timeline/ChatTimelineBackendMapper.h"

#include "base/json/RawValue.h"
#include "base/text/UUID.h"
#include "base/text/Whitespace.h"
#include "models/assets/AssetEnums.h"
#include "models/common/EventPayload.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <algorithm>
#include <iterator>
#include <list>
#include <variant>

namespace quorell {

namespace {

const QLatin1String proposalOpenedType("asset.proposal_opened");
const QLatin1String assetCreatedType("asset.created");
const QLatin1String messageCreatedType("message.created");
const QLatin1String handoffDispatchedType("asset.handoff_dispatched");
const QLatin1String fanoutDispatchedType("asset.handoff_fanout_dispatched");
// Asset keys are card ids as well, and mergeMessageKeys tells assets and messages apart by these
// two prefixes, so no other kind of key may begin with either. ContentKeyMaker spells the message
// prefix out again, and both spellings must stay equal.
const QLatin1String assetKeyPrefix("asset:");
const QLatin1String messageKeyPrefix("message:");

// A boolean as sent, or the words "true" and "false" in any letter case; the
// number 1 is not true.
std::optional<bool> payloadBool(const QString &key, const EventPayload &payload)
{
    const auto found = payload.constFind(key);
    if (found == payload.cend())
        return std::nullopt;
    if (const bool *flag = std::get_if<bool>(&found->value))
        return *flag;
    const QString word = payloadString(key, payload).value_or(QString()).toLower();
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    // Neither word gives no value rather than false, so dispatchSource can refuse a missing or odd
    // source_reviewed instead of taking it for a plain "not reviewed".
    return std::nullopt;
}

std::optional<QString> payloadText(const EventPayload &payload, const char *key)
{
    return payloadString(QLatin1String(key), payload);
}

// The event's own id, else its sequence and row id ("17-4031").
QString threadEventKey(const ThreadsAPI::ThreadEvent &event)
{
    // Card ids and order keys both come from this function, which is what makes them match. In the
    // fallback the dash keeps the two numbers apart: 1 and 23 give "1-23", while 12 and 3 give
    // "12-3".
    if (std::optional<QString> eventId = text::trimmedNonEmpty(event.eventId))
        return *eventId;
    return QString::number(event.serverSequence) + QLatin1Char('-') + QString::number(event.id);
}

// A UUID written exactly as its lower-case 36-character form.
bool isCanonicalLowercaseUuid(const QString &text)
{
    return text::normalizedUuid(text, text::LetterCase::lower) == text;
}

// Tells whether a client event id is the fixed prefix followed by nothing but a canonical UUID.
// The same UUID in capitals is refused, so one operation cannot pass as two different ids in
// dispatchRows.
bool handoffDispatchOperationId(const QString &clientEventId)
{
    const QLatin1String prefix("asset-handoff-dispatched:");
    return clientEventId.startsWith(prefix) && isCanonicalLowercaseUuid(clientEventId.mid(prefix.size()));
}

// The dispatched asset and the brief that goes with it.
struct DispatchSource
{
    QString sourceAssetId{};
    QString briefAssetId{};
    AssetStatus status{AssetStatus::unknown};
    bool reviewed{false};
};

// A proposed source was not reviewed, an approved one was; nothing else may
// be handed on.
std::optional<DispatchSource> dispatchSource(const EventPayload &payload)
{
    const std::optional<QString> sourceAssetId = payloadText(payload, "source_asset_id");
    const std::optional<QString> briefAssetId = payloadText(payload, "brief_asset_id");
    if (!sourceAssetId || !briefAssetId)
        return std::nullopt;
    const std::optional<AssetStatus> status =
        json::fromRawValue<AssetStatus>(payloadText(payload, "source_status").value_or(QString()));
    // An optional without a value is unequal to both statuses, so a status that could not be read
    // is refused here as well.
    if (status != AssetStatus::proposed && status != AssetStatus::approved)
        return std::nullopt;
    const std::optional<bool> reviewed = payloadBool(QStringLiteral("source_reviewed"), payload);
    // The flag must be present and agree with the status. Proposed with false and approved with
    // true pass; approved with false is refused although each field is valid by itself.
    if (!reviewed || *reviewed != (*status == AssetStatus::approved))
        return std::nullopt;
    return DispatchSource{.sourceAssetId = *sourceAssetId,
        .briefAssetId = *briefAssetId,
        .status = *status,
        .reviewed = *reviewed};
}

// Builds a handoff row only when every check holds; the first failure gives no value, and
// dispatchRows drops the event. The row id is "handoff:" plus the trimmed client event id, the
// same text that ContentKeyMaker builds for the event's place in the order.
std::optional<HandoffDispatchTimelineViewModel> handoffFromThreadEvent(const ThreadsAPI::ThreadEvent &event)
{
    if (event.eventType != handoffDispatchedType)
        return std::nullopt;
    const std::optional<QString> turnId = text::trimmedNonEmpty(event.turnId.toOptional());
    // The turn is stated on the event and again in its payload, and the two must agree. A payload
    // without turn_id compares as empty against a value and is refused too.
    if (!turnId || payloadText(event.payload, "turn_id") != turnId)
        return std::nullopt;
    const std::optional<QString> clientEventId = text::trimmedNonEmpty(event.clientEventId.toOptional());
    if (!clientEventId || !handoffDispatchOperationId(*clientEventId))
        return std::nullopt;
    const std::optional<DispatchSource> source = dispatchSource(event.payload);
    if (!source)
        return std::nullopt;
    const std::optional<QString> destinationRoleId = payloadText(event.payload, "destination_role_id");
    if (!destinationRoleId)
        return std::nullopt;
    return HandoffDispatchTimelineViewModel{
        .id = QStringLiteral("handoff:") + *clientEventId,
        .sourceAssetId = source->sourceAssetId,
        .briefAssetId = source->briefAssetId,
        .sourceStatus = source->status,
        .sourceReviewed = source->reviewed,
        .destinationRoleId = *destinationRoleId,
        .turnId = *turnId,
        .createdAt = event.createdAt,
    };
}

// At least two children, each an object naming its own agent; one bad child
// refuses them all.
std::optional<QList<FanoutDispatchTimelineViewModel::Child>> fanoutChildren(const EventPayload &payload)
{
    const auto found = payload.constFind(QStringLiteral("children"));
    if (found == payload.cend())
        return std::nullopt;
    const AnyCodable::Array *elements = std::get_if<AnyCodable::Array>(&found->value);
    if (!elements || elements->size() < 2)
        return std::nullopt;
    QList<FanoutDispatchTimelineViewModel::Child> children;
    QSet<QString> roleIds;
    for (const AnyCodable &element : *elements) {
        const AnyCodable::Object *object = std::get_if<AnyCodable::Object>(&element.value);
        if (!object)
            return std::nullopt;
        std::optional<QString> roleId = payloadText(*object, "role_id");
        if (!roleId)
            return std::nullopt;
        // Only the role is required. A child without a thread or turn id is kept, with that field
        // unset.
        children.append(FanoutDispatchTimelineViewModel::Child{
            .roleId = *roleId,
            .threadId = payloadText(*object, "thread_id"),
            .turnId = payloadText(*object, "turn_id"),
        });
        roleIds.insert(*roleId);
    }
    // The set drops repeats, so fewer ids than children means that two share a role: r1, r2, r1
    // gives three children but two ids, and the fanout is refused.
    if (roleIds.size() != children.size())
        return std::nullopt;
    return children;
}

// Checks a fanout much as handoffFromThreadEvent checks a handoff, but compares no turn, since
// turn ids belong to the children here. A missing author does not refuse the row.
std::optional<FanoutDispatchTimelineViewModel> fanoutFromThreadEvent(const ThreadsAPI::ThreadEvent &event)
{
    if (event.eventType != fanoutDispatchedType)
        return std::nullopt;
    const std::optional<QString> clientEventId = text::trimmedNonEmpty(event.clientEventId.toOptional());
    if (!clientEventId)
        return std::nullopt;
    const std::optional<QString> fanoutId = payloadText(event.payload, "fanout_id");
    // The client event id must repeat the payload's fanout_id behind the prefix, which ties the
    // event to its payload. Together with the UUID check this leaves one accepted spelling per
    // fanout.
    if (!fanoutId || *clientEventId != QStringLiteral("asset-handoff-fanout-dispatched:") + *fanoutId
        || !isCanonicalLowercaseUuid(*fanoutId))
        return std::nullopt;
    const std::optional<DispatchSource> source = dispatchSource(event.payload);
    if (!source)
        return std::nullopt;
    std::optional<QList<FanoutDispatchTimelineViewModel::Child>> children = fanoutChildren(event.payload);
    if (!children)
        return std::nullopt;
    return FanoutDispatchTimelineViewModel{
        .id = QStringLiteral("fanout:") + *clientEventId,
        .fanoutId = *fanoutId,
        .sourceAssetId = source->sourceAssetId,
        .briefAssetId = source->briefAssetId,
        .sourceStatus = source->status,
        .sourceReviewed = source->reviewed,
        .children = std::move(*children),
        .authorId = text::trimmedNonEmpty(event.authorId.toOptional()),
        .createdAt = event.createdAt,
    };
}

// Keeps the rows that pass their checks, each client event id once: only a
// valid row claims its id, so an invalid event never hides a later valid one.
template <typename Row>
QList<Row> dispatchRows(const QList<ThreadsAPI::ThreadEvent> &events,
    std::optional<Row> (*rowFromEvent)(const ThreadsAPI::ThreadEvent &))
{
    QList<Row> rows;
    QSet<QString> seenIds;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        std::optional<Row> row = rowFromEvent(event);
        if (row && !seenIds.contains(row->id)) {
            // The id has to be copied into the set before the row is moved from, as the move
            // leaves row->id unspecified.
            seenIds.insert(row->id);
            rows.append(std::move(*row));
        }
    }
    return rows;
}

// What the proposal events of a thread say, gathered before any card is made.
struct ProposalFacts
{
    // The highest sequence of each proposal's events.
    QHash<QString, qint64> revisions{};
    // The newest event of each proposal; the later of equal sequences.
    QHash<QString, const ThreadsAPI::ThreadEvent *> latest{};
    // All proposals whose events named the asset, opened or not; createdAssetCard takes its
    // revision from them.
    QHash<QString, QSet<QString>> proposalIdsByAsset{};
    QSet<QString> openedProposals{};
    // Their proposal card stands for these assets.
    QSet<QString> assetsWithOpenedProposal{};
};

// Has to run over the whole log before the first card is made, because a card depends on events
// that come after its own. The result holds pointers into events, so that list must outlive it and
// stay unchanged.
ProposalFacts proposalFacts(const QList<ThreadsAPI::ThreadEvent> &events)
{
    ProposalFacts facts;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (!event.eventType.startsWith(QLatin1String("asset.proposal_")))
            continue;
        const std::optional<QString> proposalId = payloadText(event.payload, "proposal_id");
        if (!proposalId)
            continue;
        // A proposal met for the first time starts at 0 here, so a stored revision is never
        // negative.
        qint64 &revision = facts.revisions[*proposalId];
        revision = std::max(revision, event.serverSequence);
        const ThreadsAPI::ThreadEvent *stored = facts.latest.value(*proposalId);
        // At equal sequences the event met later replaces the stored one. With sequences 4, 7, 7,
        // 5 the third event is kept as the newest, and the revision is 7.
        if (event.serverSequence >= (stored ? stored->serverSequence : 0))
            facts.latest.insert(*proposalId, &event);
        const std::optional<QString> assetId = payloadText(event.payload, "asset_id");
        // An event without an asset id has still counted above towards the proposal's revision and
        // newest event.
        if (!assetId)
            continue;
        facts.proposalIdsByAsset[*assetId].insert(*proposalId);
        if (event.eventType == proposalOpenedType)
            facts.openedProposals.insert(*proposalId);
        // Covers each asset the proposal names from its opening event onwards, not just the first.
        // If p1 is opened for a1 and a later event of p1 names a2, neither a1 nor a2 gets a card
        // of its own from asset.created.
        if (facts.openedProposals.contains(*proposalId))
            facts.assetsWithOpenedProposal.insert(*assetId);
    }
    return facts;
}

// The sequence of each message's first creation event, ascending.
QList<qint64> messageSequences(const QList<ThreadsAPI::ThreadEvent> &events)
{
    // One sequence per message id, so that a repeated creation event does not raise
    // laterMessageCount twice.
    QSet<QString> recorded;
    QList<qint64> sequences;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (event.eventType != messageCreatedType)
            continue;
        const std::optional<QString> messageId = text::trimmedNonEmpty(event.messageId.toOptional());
        if (messageId && !recorded.contains(*messageId)) {
            recorded.insert(*messageId);
            sequences.append(event.serverSequence);
        }
    }
    // The binary search in laterMessageCount needs ascending values, and events are not assumed to
    // arrive sorted.
    std::sort(sequences.begin(), sequences.end());
    return sequences;
}

std::optional<AssetType> payloadAssetType(const EventPayload &payload)
{
    // The type is kept as the text that was sent, without a check against known types, unlike the
    // status.
    if (std::optional<QString> type = payloadText(payload, "asset_type"))
        return AssetType{.rawValue = *type};
    return std::nullopt;
}

// Present but unrecognised text is "unknown".
std::optional<AssetStatus> parsedAssetStatus(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    // Absent text was passed on as no value, which lets the callers differ: proposalCard falls
    // back to "proposed", while createdAssetCard leaves the status unset.
    return caseOrUnknown<AssetStatus>(*text);
}

// Makes the asset cards in event order; remembers the proposals and assets
// that already have one.
class AssetCardMaker
{
public:
    // Both summaries are taken from the whole list up front, and m_facts keeps pointers into it,
    // so events must outlive this object. cardFrom is then to be called with the events of the
    // same list in order, since the first usable event of a proposal or asset makes the card.
    explicit AssetCardMaker(const QList<ThreadsAPI::ThreadEvent> &events)
        : m_facts(proposalFacts(events))
        , m_messageSequences(messageSequences(events))
    {
    }

    std::optional<AssetTimelineCardViewModel> cardFrom(const ThreadsAPI::ThreadEvent &event)
    {
        if (event.eventType == proposalOpenedType)
            return proposalCard(event);
        if (event.eventType == assetCreatedType)
            return createdAssetCard(event);
        return std::nullopt;
    }

private:
    // Counts the messages created after the event, by sequence. With message sequences 3, 8 and 12
    // and an event at 8, upper_bound stops at 12 and the count is 1; a message at the event's own
    // sequence is not counted.
    qint64 laterMessageCount(const ThreadsAPI::ThreadEvent &event) const
    {
        const auto later =
            std::upper_bound(m_messageSequences.cbegin(), m_messageSequences.cend(), event.serverSequence);
        return m_messageSequences.cend() - later;
    }

    // Makes one card per proposal. The opening event gives the id, the asset, the creation time
    // and the point from which messages are counted; type, title and both statuses come from the
    // newest event. An opening event that lacks either id does not mark the proposal as seen, so a
    // later complete one can still make the card.
    std::optional<AssetTimelineCardViewModel> proposalCard(const ThreadsAPI::ThreadEvent &event)
    {
        const std::optional<QString> proposalId = payloadText(event.payload, "proposal_id");
        const std::optional<QString> assetId = payloadText(event.payload, "asset_id");
        if (!proposalId || !assetId || m_seenProposals.contains(*proposalId))
            return std::nullopt;
        m_seenProposals.insert(*proposalId);
        // The card shows the proposal as its newest event has it.
        const ThreadsAPI::ThreadEvent *stored = m_facts.latest.value(*proposalId);
        // Fields are read from this one payload and not gathered from older events: if the newest
        // event has no asset_title, the card has no title.
        const EventPayload &source = stored ? stored->payload : event.payload;
        const std::optional<QString> proposalStatus = payloadText(source, "status");
        return AssetTimelineCardViewModel{
            .id = assetKeyPrefix + threadEventKey(event),
            .assetId = *assetId,
            .assetType = payloadAssetType(source),
            .status = parsedAssetStatus(payloadText(source, "asset_status")).value_or(AssetStatus::proposed),
            .createdAt = event.createdAt,
            .proposalId = *proposalId,
            .proposalRevision = m_facts.revisions.value(*proposalId, event.serverSequence),
            .title = payloadText(source, "asset_title"),
            .proposalStatus = proposalStatus ? json::fromRawValue<AssetProposalStatus>(*proposalStatus) : std::nullopt,
            .laterMessageCount = laterMessageCount(event),
        };
    }

    // Gives an asset its own card unless an opened proposal covers it, wherever in the log that
    // proposal stands, because m_facts was gathered beforehand. Without that test the asset would
    // show up twice.
    std::optional<AssetTimelineCardViewModel> createdAssetCard(const ThreadsAPI::ThreadEvent &event)
    {
        const std::optional<QString> assetId = payloadText(event.payload, "asset_id");
        if (!assetId || m_facts.assetsWithOpenedProposal.contains(*assetId) || m_seenAssets.contains(*assetId))
            return std::nullopt;
        m_seenAssets.insert(*assetId);
        // Takes the highest revision among the proposals that name the asset: revisions 12 and 20
        // give 20, and an asset without a proposal keeps 0.
        qint64 revision = 0;
        for (const QString &proposalId : m_facts.proposalIdsByAsset.value(*assetId))
            revision = std::max(revision, m_facts.revisions.value(proposalId, 0));
        std::optional<QString> status = payloadText(event.payload, "asset_status");
        // asset_status wins when both are present. In a proposal event "status" is the proposal's
        // own status, so proposalCard has no such fallback.
        if (!status)
            status = payloadText(event.payload, "status");
        return AssetTimelineCardViewModel{
            .id = assetKeyPrefix + threadEventKey(event),
            .assetId = *assetId,
            .assetType = payloadAssetType(event.payload),
            .status = parsedAssetStatus(status),
            .createdAt = event.createdAt,
            .proposalRevision = revision,
            .title = payloadText(event.payload, "asset_title"),
            .laterMessageCount = laterMessageCount(event),
        };
    }

    ProposalFacts m_facts;
    QList<qint64> m_messageSequences;
    QSet<QString> m_seenProposals;
    QSet<QString> m_seenAssets;
};

// Gives each event's content key at most once per proposal, message, asset
// and dispatch.
class ContentKeyMaker
{
public:
    explicit ContentKeyMaker(const QList<AssetTimelineCardViewModel> &assets)
    {
        for (const AssetTimelineCardViewModel &card : assets)
            m_cardIds.insert(card.id);
    }

    // Each type has its own set of ids, so equal ids of different types do not hide one another.
    // The call changes state: asking twice about one event gives its key and then nothing. A
    // dispatch needs only a client event id here; the payload checks of the row builders are not
    // repeated.
    std::optional<QString> canonicalContentKey(const ThreadsAPI::ThreadEvent &event)
    {
        const QString &type = event.eventType;
        if (type == proposalOpenedType)
            return assetKey(event, firstUnseen(m_proposalIds, payloadText(event.payload, "proposal_id")));
        if (type == assetCreatedType)
            return assetKey(event, firstUnseen(m_assetIds, payloadText(event.payload, "asset_id")));
        if (type == messageCreatedType)
            return prefixed("message:", firstUnseen(m_messageIds, text::trimmedNonEmpty(event.messageId.toOptional())));
        if (type == handoffDispatchedType)
            return prefixed("handoff:",
                firstUnseen(m_handoffIds, text::trimmedNonEmpty(event.clientEventId.toOptional())));
        if (type == fanoutDispatchedType)
            return prefixed("fanout:",
                firstUnseen(m_fanoutIds, text::trimmedNonEmpty(event.clientEventId.toOptional())));
        return std::nullopt;
    }

private:
    // The id when seen for the first time, marking it seen.
    static std::optional<QString> firstUnseen(QSet<QString> &seen, const std::optional<QString> &id)
    {
        if (!id || seen.contains(*id))
            return std::nullopt;
        seen.insert(*id);
        return id;
    }

    static std::optional<QString> prefixed(const char *prefix, const std::optional<QString> &id)
    {
        if (!id)
            return std::nullopt;
        return QLatin1String(prefix) + *id;
    }

    // Only a key that names one of the cards.
    std::optional<QString> assetKey(const ThreadsAPI::ThreadEvent &event, const std::optional<QString> &id) const
    {
        if (!id)
            return std::nullopt;
        QString key = assetKeyPrefix + threadEventKey(event);
        // An asset.created event whose asset is already covered by a proposal card made no card
        // itself, so its key is dropped here.
        if (!m_cardIds.contains(key))
            return std::nullopt;
        return key;
    }

    QSet<QString> m_cardIds;
    QSet<QString> m_proposalIds;
    QSet<QString> m_assetIds;
    QSet<QString> m_messageIds;
    QSet<QString> m_handoffIds;
    QSet<QString> m_fanoutIds;
};

// A message key that no event placed, with when the message was made.
struct UnplacedMessage
{
    QString key;
    std::optional<QDateTime> createdAt;
};

// The event of key was recorded no later than made: false for one the order
// does not name or that tells no time.
bool recordedBy(const QHash<QString, QDateTime> &recordedAt, const QString &key, const QDateTime &made)
{
    const auto recorded = recordedAt.constFind(key);
    // Equal times count as recorded by then. The isValid test turns down the invalid time that
    // eventContentOrder stores for an event without one.
    return recorded != recordedAt.cend() && recorded->isValid() && *recorded <= made;
}

// Places a message key that no event placed: before the next placed message,
// else after the message before it and after the content the server recorded
// no later than the message was made (a message just sent, not reported yet,
// is newer than a card of an hour ago), else before the first asset. The keys
// are unique, so the order is a linked list with each key's node at hand: a
// long thread's keys go in without a search or a shift of the whole order.
void mergeMessageKeys(QStringList &order, const QList<UnplacedMessage> &messages,
    const QHash<QString, QDateTime> &recordedAt)
{
    using Keys = std::list<QString>;
    // Inserting into a std::list leaves existing iterators valid, so nodes needs no repair as keys
    // go in.
    Keys keys(order.cbegin(), order.cend());
    QHash<QString, Keys::iterator> nodes;
    nodes.reserve(order.size() + messages.size());
    for (auto node = keys.begin(); node != keys.end(); ++node)
        nodes.insert(*node, node);
    // The index of the first placed message key after each index, or -1.
    QList<qsizetype> nextPlaced(messages.size(), -1);
    // Runs backwards so that each entry can reuse the one after it. With messages a, b and c, of
    // which only c is placed, the result is 2, 2, -1. It is filled before any insertion, so
    // "placed" means placed by an event.
    for (qsizetype i = messages.size() - 2; i >= 0; --i)
        nextPlaced[i] = nodes.contains(messages[i + 1].key) ? i + 1 : nextPlaced[i + 1];

    for (qsizetype i = 0; i < messages.size(); ++i) {
        const QString &key = messages[i].key;
        if (nodes.contains(key))
            continue;
        Keys::iterator at;
        if (nextPlaced[i] >= 0) {
            // Messages sharing an anchor go in front of it one after the other, which keeps their
            // order: a and then b before c gives a, b, c.
            at = nodes.value(messages[nextPlaced[i]].key);
        } else if (i > 0) {
            // Every earlier message key is in the order by now, so the nearest
            // one is the anchor.
            at = std::next(nodes.value(messages[i - 1].key));
            const std::optional<QDateTime> &createdAt = messages[i].createdAt;
            // With cards recorded at 10:00 and 11:00 behind the previous message, a message made
            // at 10:30 lands between them. The walk also stops at another message and at content
            // without a time, and a message without a creation time stays right behind its
            // predecessor.
            while (createdAt && at != keys.end() && !at->startsWith(messageKeyPrefix)
                && recordedBy(recordedAt, *at, *createdAt))
                ++at;
        } else {
            // Reached only for the first message when none of the given messages has a place yet.
            // If the order holds no asset, the key goes to the end.
            at = std::find_if(keys.begin(), keys.end(),
                [](const QString &orderKey) { return orderKey.startsWith(assetKeyPrefix); });
        }
        // The new node is recorded at once, because the next message may need it as its anchor and
        // a repeated key must be found and skipped.
        nodes.insert(key, keys.insert(at, key));
    }
    order = QStringList(keys.cbegin(), keys.cend());
}

} // namespace

QList<GeneratedFile> ChatTimelineBackendMapper::generatedFilesFromThreadEvents(
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    static const QSet<QString> fileTypes{QStringLiteral("artifact.created"), QStringLiteral("artifact.generated"),
        QStringLiteral("generated_file.created"), QStringLiteral("file.generated")};
    QList<GeneratedFile> files;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (!fileTypes.contains(event.eventType))
            continue;
        std::optional<QString> id;
        // The first of these names to carry text gives the id, so artifact_id wins over a plain
        // id. An event with none of them yields no file.
        for (const char *key : {"artifact_id", "generated_file_id", "file_id", "id"}) {
            if ((id = payloadText(event.payload, key)))
                break;
        }
        if (!id)
            continue;
        std::optional<QString> name = payloadText(event.payload, "name");
        if (!name)
            name = payloadText(event.payload, "filename");
        std::optional<QUrl> url;
        if (const std::optional<QString> urlText = payloadText(event.payload, "url")) {
            // An address that fails strict parsing is left off, but the file is still listed.
            const QUrl parsed(*urlText, QUrl::StrictMode);
            if (parsed.isValid())
                url = parsed;
        }
        files.append(GeneratedFile{.id = *id,
            .name = name.value_or(QStringLiteral("Generated file")),
            .url = url,
            .kind = GeneratedFile::Kind::file});
    }
    return files;
}

QList<AssetTimelineCardViewModel> ChatTimelineBackendMapper::assetCardsFromThreadEvents(
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    AssetCardMaker maker(events);
    QList<AssetTimelineCardViewModel> cards;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        if (std::optional<AssetTimelineCardViewModel> card = maker.cardFrom(event))
            cards.append(std::move(*card));
    }
    return cards;
}

QList<HandoffDispatchTimelineViewModel> ChatTimelineBackendMapper::handoffsFromThreadEvents(
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    return dispatchRows(events, &handoffFromThreadEvent);
}

QList<FanoutDispatchTimelineViewModel> ChatTimelineBackendMapper::fanoutsFromThreadEvents(
    const QList<ThreadsAPI::ThreadEvent> &events)
{
    return dispatchRows(events, &fanoutFromThreadEvent);
}

ChatTimelineBackendMapper::EventContentOrder ChatTimelineBackendMapper::eventContentOrder(
    const QList<ThreadsAPI::ThreadEvent> &events, const QList<AssetTimelineCardViewModel> &assets)
{
    ContentKeyMaker keys(assets);
    EventContentOrder order;
    for (const ThreadsAPI::ThreadEvent &event : events) {
        // Two asset events with one event key would name one card twice.
        const std::optional<QString> key = keys.canonicalContentKey(event);
        if (key && !order.recordedAt.contains(*key)) {
            order.keys.append(*key);
            // An event without a time is stored with an invalid one instead of being left out, so
            // recordedAt also serves as the set of all keys in the order.
            order.recordedAt.insert(*key, event.createdAt.value_or(QDateTime()));
        }
    }
    return order;
}

QStringList ChatTimelineBackendMapper::contentOrderWithMessages(const EventContentOrder &eventOrder,
    const QList<EnhancedChatMessage> &messages)
{
    QList<UnplacedMessage> messageKeys;
    for (const EnhancedChatMessage &message : messages) {
        // A message with a blank id has no key and stays out of the order.
        if (const std::optional<QString> id = text::trimmedNonEmpty(message.id))
            messageKeys.append({messageKeyPrefix + *id, message.createdAt});
    }
    // Messages the events all name already (a thread paged back through a
    // log read whole) leave the events' order as it is.
    if (std::all_of(messageKeys.cbegin(), messageKeys.cend(),
            [&eventOrder](const UnplacedMessage &message) { return eventOrder.recordedAt.contains(message.key); }))
        return eventOrder.keys;
    QStringList order = eventOrder.keys;
    mergeMessageKeys(order, messageKeys, eventOrder.recordedAt);
    return order;
}

// Gives just the keys to add at the end of order, sparing a full merge. No value means that the
// end is not shown to be the right place for them; an empty list means that none of the appended
// messages has an id.
std::optional<QStringList> ChatTimelineBackendMapper::appendedMessageKeys(const EventContentOrder &eventOrder,
    std::span<const QString> order, std::span<const EnhancedChatMessage> orderedMessages,
    std::span<const EnhancedChatMessage> appended, const std::function<bool(const QString &id)> &isListed)
{
    // The appended messages go after the last message with a key, as
    // mergeMessageKeys places them.
    auto previous = std::find_if(orderedMessages.rbegin(), orderedMessages.rend(),
        [](const EnhancedChatMessage &message) { return text::trimmedNonEmpty(message.id).has_value(); });
    if (previous == orderedMessages.rend())
        return std::nullopt;
    const QString previousKey = messageKeyPrefix + text::trimWhitespaceAndNewlines(previous->id);
    // Searches backwards and leaves after one past the previous message's key: with that key at
    // index 2 it ends at 3. Reaching 0 means the order does not hold the key, so there is no
    // anchor.
    std::size_t after = order.size();
    while (after > 0 && order[after - 1] != previousKey)
        --after;
    if (after == 0)
        return std::nullopt;

    QStringList keys;
    QSet<QString> added;
    for (const EnhancedChatMessage &message : appended) {
        const std::optional<QString> id = text::trimmedNonEmpty(message.id);
        if (!id)
            continue;
        // A key already present or repeated would stand in the order twice, so the whole batch is
        // refused.
        if (isListed(*id) || added.contains(*id))
            return std::nullopt;
        // Only the first passes the content after the message before it; the
        // rest follow it at the end.
        if (keys.isEmpty()) {
            // Everything behind the anchor must be content recorded no later than this message. A
            // single later card is enough to refuse, because mergeMessageKeys would stop in front
            // of it and not at the end.
            for (std::size_t i = after; i < order.size(); ++i) {
                if (order[i].startsWith(messageKeyPrefix) || !message.createdAt
                    || !recordedBy(eventOrder.recordedAt, order[i], *message.createdAt))
                    return std::nullopt;
            }
        }
        added.insert(*id);
        keys.append(messageKeyPrefix + *id);
    }
    return keys;
}

QStringList ChatTimelineBackendMapper::contentOrderFromThreadEvents(const QList<ThreadsAPI::ThreadEvent> &events,
    const QList<EnhancedChatMessage> &messages, const QList<AssetTimelineCardViewModel> &assets)
{
    return contentOrderWithMessages(eventContentOrder(events, assets), messages);
}

} // namespace quorell
