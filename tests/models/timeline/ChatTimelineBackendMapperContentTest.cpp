// The content side of the backend mapper: generated files, asset cards,
// hand-offs, fan-outs and the server's order of the thread's content.

#include "models/timeline/ChatTimelineBackendMapper.h"

#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::EventSpec;
using test::u8;
using Mapper = ChatTimelineBackendMapper;

namespace {

// Operation ids in the form the mapper accepts: a fixed prefix, a colon and a lower-case UUID. For
// a fan-out the UUID must also equal the payload's fanout_id, so a payload used with
// fanoutOperation has to repeat it.
const char *const handoffOperation = "asset-handoff-dispatched:3f2504e0-4f89-41d3-9a0c-0305e82c3301";
const char *const fanoutOperation = "asset-handoff-fanout-dispatched:9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70";

// Keeps the events in the order written and does not sort them by sequence, so a test can hand the
// mapper a list that is out of order.
QList<ThreadsAPI::ThreadEvent> contentEvents(std::initializer_list<EventSpec> specs)
{
    QList<ThreadsAPI::ThreadEvent> events;
    for (const EventSpec &spec : specs)
        events.append(test::threadEvent(spec));
    return events;
}

QStringList keyList(std::initializer_list<const char *> keys)
{
    QStringList result;
    for (const char *key : keys)
        result.append(u8(key));
    return result;
}

// Only the id is set. A test that needs a message placed by its time sets createdAt afterwards.
QList<EnhancedChatMessage> messagesWithIds(std::initializer_list<const char *> ids)
{
    QList<EnhancedChatMessage> messages;
    for (const char *id : ids) {
        EnhancedChatMessage message;
        message.id = u8(id);
        messages.append(message);
    }
    return messages;
}

// Builds the cards from the same events, because an asset key is kept only if one of the given
// cards has it. Tests that need other cards call the mapper directly.
QStringList contentOrder(const QList<ThreadsAPI::ThreadEvent> &events, const QList<EnhancedChatMessage> &messages)
{
    return Mapper::contentOrderFromThreadEvents(events, messages, Mapper::assetCardsFromThreadEvents(events));
}

// The id is the sequence plus 1000, so the card id of an event without an event id can be read
// off: sequence 2 gives asset:2-1002. A given eventId takes the place of both numbers, as in
// asset:ev-open.
EventSpec proposalEvent(qint64 sequence, const char *type, const char *payload, const char *eventId = "")
{
    return EventSpec{.id = sequence + 1000, .sequence = sequence, .type = type, .payload = payload, .eventId = eventId};
}

// The message is named by the event's own messageId; no payload is needed for it to count.
EventSpec createdMessage(qint64 sequence, const char *messageId)
{
    return EventSpec{.id = sequence + 1000, .sequence = sequence, .type = "message.created", .messageId = messageId};
}

// Id and sequence are the same on each call, so two of these events differ only in what the caller
// passes. The default turn matches the turn_id of the valid payloads, which a hand-off needs to be
// accepted.
EventSpec handoffEvent(const char *payload, const char *clientEventId = handoffOperation, const char *turnId = "turn-1")
{
    return EventSpec{.id = 1,
        .sequence = 1,
        .type = "asset.handoff_dispatched",
        .payload = payload,
        .turnId = turnId,
        .clientEventId = clientEventId};
}

// The author id is padded to show that it is trimmed. No turn is set: unlike a hand-off, a fan-out
// is accepted without one.
EventSpec fanoutEvent(const char *payload, const char *clientEventId = fanoutOperation)
{
    return EventSpec{.id = 1,
        .sequence = 1,
        .type = "asset.handoff_fanout_dispatched",
        .payload = payload,
        .clientEventId = clientEventId,
        .authorId = " user-1 "};
}

} // namespace

// An event gives a file only if its type is one of those taken and its payload holds an id. A name
// is preferred to a filename, and "Generated file" stands in when neither has any text.
TEST(ChatTimelineBackendMapperContent, GeneratedFiles)
{
    // Five of the seven events give a file: the second has no id and the sixth has a type that is
    // not taken. The third carries all four id fields to show that artifact_id wins. The fourth
    // has a space in the host of its URL, so the URL is dropped while the file stays.
    const auto events = contentEvents({
        {.id = 1, .sequence = 1, .type = "artifact.generated", .payload = R"({"file_id":42})"},
        {.id = 2, .sequence = 2, .type = "artifact.generated", .payload = R"({"name":"lost.txt"})"},
        {.id = 3,
            .sequence = 3,
            .type = "artifact.created",
            .payload = R"({"id":"i","file_id":"f","generated_file_id":"g","artifact_id":" a ",
                        "filename":"f.txt","name":"Report","url":"https://files.example/r.pdf"})"},
        {.id = 4,
            .sequence = 4,
            .type = "generated_file.created",
            .payload = R"({"id":"i","filename":"plot.png","url":"https://exa mple/x"})"},
        {.id = 5, .sequence = 5, .type = "file.generated", .payload = R"({"generated_file_id":"g","name":" "})"},
        {.id = 6, .sequence = 6, .type = "file.uploaded", .payload = R"({"id":"u"})"},
        // No de-duplication here: the builder keeps one entry per id.
        {.id = 7, .sequence = 7, .type = "artifact.generated", .payload = R"({"file_id":42})"},
    });
    // The payload has file_id as the JSON number 42, which becomes the text "42". The first and
    // the last event both give this file.
    const GeneratedFile numbered{.id = QStringLiteral("42"), .name = QStringLiteral("Generated file")};
    const QList<GeneratedFile> expected = {
        numbered,
        {.id = QStringLiteral("a"),
            .name = QStringLiteral("Report"),
            .url = QUrl(QStringLiteral("https://files.example/r.pdf"))},
        {.id = QStringLiteral("i"), .name = QStringLiteral("plot.png")},
        {.id = QStringLiteral("g"), .name = QStringLiteral("Generated file")},
        numbered,
    };
    EXPECT_EQ(Mapper::generatedFilesFromThreadEvents(events), expected);
    // This holds for plot.png too: the kind is not guessed from the file name.
    for (const GeneratedFile &file : Mapper::generatedFilesFromThreadEvents(events))
        EXPECT_EQ(file.kind, GeneratedFile::Kind::file);
}

// One proposal gives one card, put together from several events. The first opening fixes the
// card's id and creation time; later events of the same proposal_id replace type, status and title
// and raise the revision to their sequence.
TEST(ChatTimelineBackendMapperContent, ProposalCardComesFromFirstOpenedEventAndShowsTheLatest)
{
    // The title goes from Draft to Second to Final, so a card that stopped at either opening would
    // show. The event at 20 names no asset; it reaches the card through proposal_id alone, and the
    // card keeps a1 from the opening.
    auto events = contentEvents({
        createdMessage(5, "m1"),
        proposalEvent(10, "asset.proposal_opened",
            R"({"proposal_id":" p1 ","asset_id":"a1","asset_type":"doc","asset_status":"proposed",
                          "asset_title":"Draft","status":"open"})",
            "ev-open"),
        createdMessage(12, "m2"),
        proposalEvent(14, "asset.proposal_opened", R"({"proposal_id":"p1","asset_id":"a1","asset_title":"Second"})"),
        proposalEvent(20, "asset.proposal_approved",
            R"({"proposal_id":"p1","asset_type":"brief","asset_status":"approved","asset_title":"Final",
                          "status":"approved"})"),
        createdMessage(30, "m3"),
        createdMessage(31, "m2"),
    });
    // Only the first opening is dated, so a card that took its time from a later event would not
    // match. The index counts events in the list: 0 is the message m1, 1 the opening.
    events[1].createdAt = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    const QList<AssetTimelineCardViewModel> cards = Mapper::assetCardsFromThreadEvents(events);
    const AssetTimelineCardViewModel expected{
        .id = QStringLiteral("asset:ev-open"),
        .assetId = QStringLiteral("a1"),
        .assetType = AssetType{QStringLiteral("brief")},
        .status = AssetStatus::approved,
        .createdAt = events[1].createdAt,
        .proposalId = QStringLiteral("p1"),
        .proposalRevision = 20,
        .title = QStringLiteral("Final"),
        .proposalStatus = AssetProposalStatus::approved,
        // m2 and m3; m2's second event does not count.
        .laterMessageCount = 2,
    };
    // Of the messages, m1 comes before the card's sequence 10 and is left out of the count. m2 at
    // 12 and m3 at 30 count, and m2 at 31 is a repeat.
    EXPECT_EQ(cards, QList<AssetTimelineCardViewModel>{expected});

    // Only messages strictly after the card count.
    const auto atTwelve =
        Mapper::assetCardsFromThreadEvents(contentEvents({createdMessage(5, "m1"), createdMessage(12, "m2"),
            createdMessage(30, "m3"), proposalEvent(12, "asset.created", R"({"asset_id":"a"})")}));
    // The card's event stands last in the list but has sequence 12. m3 at 30 still counts and m2
    // at 12 does not, so it is the sequence that is compared and not the place in the list. The
    // size is asserted first, since reading element 0 of an empty list is not allowed.
    ASSERT_EQ(atTwelve.size(), 1);
    EXPECT_EQ(atTwelve[0].laterMessageCount, 1);
}

// Status words are trimmed but must match in case. The two fields treat a word they don't know
// differently: the asset status becomes unknown, while the proposal status stays unset. A missing
// asset status on a proposal card reads as proposed.
TEST(ChatTimelineBackendMapperContent, ProposalCardStatusWords)
{
    // The payload holds only the status fields under test; the loop adds the ids that a card
    // needs.
    struct Case
    {
        const char *payload;
        std::optional<AssetStatus> status;
        std::optional<AssetProposalStatus> proposalStatus;
    };
    const Case cases[] = {
        {R"({})", AssetStatus::proposed, std::nullopt},
        {R"({"asset_status":"Approved","status":"Open"})", AssetStatus::unknown, std::nullopt},
        {R"({"asset_status":"superseded","status":"withdrawn"})", AssetStatus::superseded,
            AssetProposalStatus::withdrawn},
        {R"({"asset_status":"unknown","status":"deleted"})", AssetStatus::unknown, AssetProposalStatus::deleted},
        {R"({"asset_status":" draft ","status":" open "})", AssetStatus::draft, AssetProposalStatus::open},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        QString payload = u8(c.payload);
        // Puts the ids right after the opening brace. The comma is added only if more fields
        // follow: "{}" has size 2 and gets none, as a trailing comma would make the JSON invalid.
        payload.insert(1,
            QStringLiteral(R"("proposal_id":"p","asset_id":"a")")
                + (payload.size() > 2 ? QStringLiteral(",") : QString()));
        // The named array keeps the bytes behind constData() alive while the event is built from
        // them.
        const QByteArray json = payload.toUtf8();
        const auto cards = Mapper::assetCardsFromThreadEvents(
            contentEvents({proposalEvent(3, "asset.proposal_opened", json.constData())}));
        ASSERT_EQ(cards.size(), 1);
        EXPECT_EQ(cards[0].status, c.status);
        EXPECT_EQ(cards[0].proposalStatus, c.proposalStatus);
        // None of the payloads has a type or a title, and the card leaves both unset rather than
        // filling in a default.
        EXPECT_EQ(cards[0].assetType, std::nullopt);
        EXPECT_EQ(cards[0].title, std::nullopt);
    }
}

// An asset.created event gives a card of its own unless an opened proposal names the same asset.
// Each asset gets one such card, from its first created event, and an event with a blank asset id
// gives none.
TEST(ChatTimelineBackendMapperContent, CreatedAssetCards)
{
    const auto events = contentEvents({
        // Created before its proposal opens: the proposal card stands for it.
        proposalEvent(1, "asset.created", R"({"asset_id":"opened"})"),
        proposalEvent(2, "asset.proposal_opened", R"({"proposal_id":"p0","asset_id":"opened"})"),
        proposalEvent(3, "asset.proposal_drafted", R"({"proposal_id":"p1","asset_id":"plain"})"),
        proposalEvent(9, "asset.proposal_revised", R"({"proposal_id":"p1"})"),
        proposalEvent(6, "asset.proposal_drafted", R"({"proposal_id":"p2","asset_id":"plain"})"),
        {.id = 4031,
            .sequence = 17,
            .type = "asset.created",
            .payload = R"({"asset_id":" plain ","asset_type":"doc","status":"draft","asset_title":"Plan"})",
            .eventId = "  "},
        proposalEvent(18, "asset.created", R"({"asset_id":"plain","asset_status":"approved"})"),
        proposalEvent(19, "asset.created", R"({"asset_id":"odd","asset_status":"Draft","status":"draft"})"),
        proposalEvent(20, "asset.created", R"({"asset_id":"bare"})"),
        proposalEvent(21, "asset.created", R"({"asset_id":" "})"),
        createdMessage(25, "m"),
    });
    // The first card comes from the opening at 2, though the asset was created at 1. For "plain"
    // the revision is 9: p1 was revised at 9 and p2 drafted at 6, and the highest sequence wins
    // although p2's event stands later in the list. The revision at 9 names only p1, which its
    // draft at 3 had tied to the asset. The second creation of "plain", at 18, changes nothing, so
    // the status stays draft and not approved.
    const QList<AssetTimelineCardViewModel> expected = {
        {.id = QStringLiteral("asset:2-1002"),
            .assetId = QStringLiteral("opened"),
            .status = AssetStatus::proposed,
            .proposalId = QStringLiteral("p0"),
            .proposalRevision = 2,
            .laterMessageCount = 1},
        {.id = QStringLiteral("asset:17-4031"),
            .assetId = QStringLiteral("plain"),
            .assetType = AssetType{QStringLiteral("doc")},
            .status = AssetStatus::draft,
            .proposalRevision = 9,
            .title = QStringLiteral("Plan"),
            .laterMessageCount = 1},
        {.id = QStringLiteral("asset:19-1019"),
            .assetId = QStringLiteral("odd"),
            .status = AssetStatus::unknown,
            .laterMessageCount = 1},
        {.id = QStringLiteral("asset:20-1020"), .assetId = QStringLiteral("bare"), .laterMessageCount = 1},
    };
    // A created card reads asset_status first and "status" only when that is missing. So "plain"
    // becomes draft through "status", but "odd" stays unknown: its "Draft" is present, though not
    // a known word, and hides the valid "draft" beside it.
    const QList<AssetTimelineCardViewModel> cards = Mapper::assetCardsFromThreadEvents(events);
    EXPECT_EQ(cards, expected);
    // No messages are passed, and message:m is still listed, because the created event alone is
    // enough to give it a place.
    EXPECT_EQ(Mapper::contentOrderFromThreadEvents(events, {}, cards),
        keyList({"asset:2-1002", "asset:17-4031", "asset:19-1019", "asset:20-1020", "message:m"}));
}

// An opening without an asset id cannot make a card, so the next opening of the same proposal
// does, with its own id and revision. An opening without a proposal_id, like the third, gives none
// even though it names an asset.
TEST(ChatTimelineBackendMapperContent, ProposalWithoutAssetIdOnFirstOpening)
{
    const auto events = contentEvents({
        proposalEvent(1, "asset.proposal_opened", R"({"proposal_id":"p"})"),
        proposalEvent(2, "asset.proposal_opened", R"({"proposal_id":"p","asset_id":"a"})"),
        proposalEvent(3, "asset.proposal_opened", R"({"asset_id":"b"})"),
    });
    const auto cards = Mapper::assetCardsFromThreadEvents(events);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards[0].id, QStringLiteral("asset:2-1002"));
    // With no asset key in the order, the message has nothing to stand before and makes up the
    // whole list.
    EXPECT_EQ(cards[0].proposalRevision, 2);
    // The key step saw the proposal at its first event, which names no card.
    EXPECT_EQ(Mapper::contentOrderFromThreadEvents(events, messagesWithIds({"m"}), cards), keyList({"message:m"}));
}

// A hand-off gives a row only if its operation id, its turn and its whole payload hold together;
// otherwise the event is left out without an error.
TEST(ChatTimelineBackendMapperContent, HandoffRows)
{
    const char *const valid = R"({"turn_id":" turn-1 ","source_asset_id":" s ","brief_asset_id":"b",
        "source_status":"approved","source_reviewed":true,"destination_role_id":"role-2"})";
    auto events = contentEvents({handoffEvent(valid)});
    events[0].createdAt = QDateTime(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC);
    // The row's id is the client event id behind "handoff:". The payload's ids come padded and are
    // trimmed, and its turn_id is compared with the event's turn after that.
    const HandoffDispatchTimelineViewModel expected{
        .id = QStringLiteral("handoff:") + u8(handoffOperation),
        .sourceAssetId = QStringLiteral("s"),
        .briefAssetId = QStringLiteral("b"),
        .sourceStatus = AssetStatus::approved,
        .sourceReviewed = true,
        .destinationRoleId = QStringLiteral("role-2"),
        .turnId = QStringLiteral("turn-1"),
        .createdAt = events[0].createdAt,
    };
    // The comparison is of whole lists, so it also checks that there is exactly one row.
    EXPECT_EQ(Mapper::handoffsFromThreadEvents(events), QList<HandoffDispatchTimelineViewModel>{expected});

    // The name is shown by SCOPED_TRACE, as the payloads alone are hard to tell apart in a failure
    // message.
    struct Case
    {
        const char *name;
        EventSpec event;
        bool accepted;
    };
    // Status and review must agree: approved goes with reviewed, proposed with not reviewed, and
    // draft with neither. The review flag may be a JSON boolean or the words true and false,
    // trimmed and in any case, but not a number. Each refused case departs from an accepted one in
    // a single point, so keep it that way when adding one; otherwise it may pass for the wrong
    // reason.
    const Case cases[] = {
        {"proposed and not reviewed",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"proposed",
             "source_reviewed":"false","destination_role_id":"r"})"),
            true},
        {"reviewed in capitals",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":" TRUE ","destination_role_id":"r"})"),
            true},
        {"approved but not reviewed",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":false,"destination_role_id":"r"})"),
            false},
        {"proposed but reviewed",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"proposed",
             "source_reviewed":true,"destination_role_id":"r"})"),
            false},
        {"reviewed as a number",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":1,"destination_role_id":"r"})"),
            false},
        {"draft source",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"draft",
             "source_reviewed":false,"destination_role_id":"r"})"),
            false},
        {"status in capitals",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"Approved",
             "source_reviewed":true,"destination_role_id":"r"})"),
            false},
        {"payload turn differs",
            handoffEvent(R"({"turn_id":"turn-2","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":true,"destination_role_id":"r"})"),
            false},
        {"no event turn",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":true,"destination_role_id":"r"})",
                handoffOperation, " "),
            false},
        {"upper-case operation id",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":true,"destination_role_id":"r"})",
                "asset-handoff-dispatched:3F2504E0-4F89-41D3-9A0C-0305E82C3301"),
            false},
        {"other operation prefix",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":true,"destination_role_id":"r"})",
                "asset-handoff:3f2504e0-4f89-41d3-9a0c-0305e82c3301"),
            false},
        {"no brief",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":" ","source_status":"approved",
             "source_reviewed":true,"destination_role_id":"r"})"),
            false},
        {"no destination",
            handoffEvent(R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b","source_status":"approved",
             "source_reviewed":true})"),
            false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Mapper::handoffsFromThreadEvents(contentEvents({c.event})).size(), c.accepted ? 1 : 0);
    }
}

// Repeated events with one client event id count as one operation, for the rows and for the order
// alike.
TEST(ChatTimelineBackendMapperContent, OneRowAndOneKeyPerClientEventId)
{
    const char *const valid = R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b",
        "source_status":"proposed","source_reviewed":false,"destination_role_id":"first"})";
    const char *const second = R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b",
        "source_status":"proposed","source_reviewed":false,"destination_role_id":"second"})";
    // Invalid because it is approved but not reviewed. It is put first, where it would take the id
    // if ids were recorded before the checks.
    const char *const invalid = R"({"turn_id":"turn-1","source_asset_id":"s","brief_asset_id":"b",
        "source_status":"approved","source_reviewed":false,"destination_role_id":"bad"})";
    // An invalid event does not claim the id for the valid one after it.
    const auto events = contentEvents({handoffEvent(invalid), handoffEvent(valid), handoffEvent(second)});
    const auto rows = Mapper::handoffsFromThreadEvents(events);
    ASSERT_EQ(rows.size(), 1);
    // The first valid event wins; the later one with destination "second" does not overwrite it.
    EXPECT_EQ(rows[0].destinationRoleId, QStringLiteral("first"));
    // All three events carry the same client event id, so the order names the key once.
    EXPECT_EQ(contentOrder(events, {}),
        keyList({"handoff:asset-handoff-dispatched:3f2504e0-4f89-41d3-9a0c-0305e82c3301"}));
}

// A fan-out follows the hand-off's rules on status and review, and adds its own: a lower-case UUID
// that the operation id repeats, and at least two children with different roles.
TEST(ChatTimelineBackendMapperContent, FanoutRows)
{
    const char *const valid = R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s",
        "brief_asset_id":"b","source_status":"approved","source_reviewed":"true",
        "children":[{"role_id":" r1 ","thread_id":"th1","turn_id":" "},{"role_id":"r2","extra":1}]})";
    // The same event is passed twice and must give one row.
    const auto rows = Mapper::fanoutsFromThreadEvents(contentEvents({fanoutEvent(valid), fanoutEvent(valid)}));
    using Child = FanoutDispatchTimelineViewModel::Child;
    // A child needs only its role. The first child's blank turn_id counts as none, and the second
    // has no thread and an extra field, which is ignored. The review flag arrives here as the text
    // "true".
    const FanoutDispatchTimelineViewModel expected{
        .id = QStringLiteral("fanout:") + u8(fanoutOperation),
        .fanoutId = QStringLiteral("9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70"),
        .sourceAssetId = QStringLiteral("s"),
        .briefAssetId = QStringLiteral("b"),
        .sourceStatus = AssetStatus::approved,
        .sourceReviewed = true,
        .children = {Child{.roleId = QStringLiteral("r1"), .threadId = QStringLiteral("th1")},
            Child{.roleId = QStringLiteral("r2")}},
        .authorId = QStringLiteral("user-1"),
    };
    EXPECT_EQ(rows, QList<FanoutDispatchTimelineViewModel>{expected});

    // The operation id is part of the case because some refusals concern the pair of operation id
    // and payload.
    struct Case
    {
        const char *name;
        const char *payload;
        const char *clientEventId;
    };
    // Roles are compared after trimming, so "r1" and " r1" are the same one. In the upper-case
    // case and the "fan-1" case the operation id and fanout_id agree with each other, which shows
    // that agreement is not enough without a lower-case UUID. A missing review flag is refused
    // even for a proposed source, where "not reviewed" would have fitted, so it is not read as
    // false.
    const Case rejected[] = {
        {"one child",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"}]})",
            fanoutOperation},
        {"same role twice",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},{"role_id":" r1"}]})",
            fanoutOperation},
        {"a child that is not an object",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},"r2"]})",
            fanoutOperation},
        {"a child without a role",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},{"thread_id":"t"}]})",
            fanoutOperation},
        {"children not a list",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":{"role_id":"r1"}})",
            fanoutOperation},
        {"operation names another fan-out",
            R"({"fanout_id":"11111111-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},{"role_id":"r2"}]})",
            fanoutOperation},
        {"upper-case fan-out id",
            R"({"fanout_id":"9B2F6C1E-0D4A-4C7E-8F1A-2B3C4D5E6F70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},{"role_id":"r2"}]})",
            "asset-handoff-fanout-dispatched:9B2F6C1E-0D4A-4C7E-8F1A-2B3C4D5E6F70"},
        {"not a UUID",
            R"({"fanout_id":"fan-1","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","source_reviewed":false,"children":[{"role_id":"r1"},{"role_id":"r2"}]})",
            "asset-handoff-fanout-dispatched:fan-1"},
        {"reviewed missing",
            R"({"fanout_id":"9b2f6c1e-0d4a-4c7e-8f1a-2b3c4d5e6f70","source_asset_id":"s","brief_asset_id":"b",
             "source_status":"proposed","children":[{"role_id":"r1"},{"role_id":"r2"}]})",
            fanoutOperation},
    };
    for (const Case &c : rejected) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(
            Mapper::fanoutsFromThreadEvents(contentEvents({fanoutEvent(c.payload, c.clientEventId)})).isEmpty());
    }
}

// The events fix the order first. Each message without an event is then put in: before the next
// message in the list that has a place, or else after the one before it that has. With neither, it
// goes before the first asset key, or to the end if there is none.
TEST(ChatTimelineBackendMapperContent, ContentOrderMergesMessagesBesideTheirNeighbours)
{
    // Cases hold finished events rather than specs, so that one case can mix helpers and
    // hand-written events.
    struct Case
    {
        const char *name;
        QList<ThreadsAPI::ThreadEvent> events;
        QList<EnhancedChatMessage> messages;
        QStringList order;
    };
    // In the second case the events give d, b. Message a goes before b, and c goes before d, its
    // next placed neighbour, which makes c, d, a, b; following the one before would have put c
    // last. In the seventh, b goes before the a that follows it and c after that same a. The
    // hand-off with client event id "h" has no valid operation id, yet its key is listed: the
    // order does not check what the rows check.
    const Case cases[] = {
        {"messages without events go beside placed ones",
            contentEvents({createdMessage(1, "b"), createdMessage(2, "d")}), messagesWithIds({"a", "b", "c", "d", "e"}),
            keyList({"message:a", "message:b", "message:c", "message:d", "message:e"})},
        {"the next placed message wins over the one before",
            contentEvents({createdMessage(1, "d"), createdMessage(2, "b")}), messagesWithIds({"a", "b", "c", "d"}),
            keyList({"message:c", "message:d", "message:a", "message:b"})},
        {"no created events: messages before the first asset, in message order",
            contentEvents({{.id = 1, .sequence = 1, .type = "asset.handoff_dispatched", .clientEventId = "h"},
                proposalEvent(2, "asset.created", R"({"asset_id":"x"})"),
                proposalEvent(3, "asset.created", R"({"asset_id":"y"})")}),
            messagesWithIds({"a", " ", "b"}),
            keyList({"handoff:h", "message:a", "message:b", "asset:2-1002", "asset:3-1003"})},
        {"no asset keys: messages after everything",
            contentEvents(
                {{.id = 1, .sequence = 1, .type = "asset.handoff_fanout_dispatched", .clientEventId = " f "}}),
            messagesWithIds({"a", "b"}), keyList({"fanout:f", "message:a", "message:b"})},
        {"each message once",
            contentEvents(
                {createdMessage(1, " m "), createdMessage(2, "m"), createdMessage(3, "n"), createdMessage(4, " ")}),
            messagesWithIds({"m", "x", "x", "n"}), keyList({"message:m", "message:x", "message:n"})},
        {"messages the events all name leave the events' order whole",
            contentEvents({createdMessage(1, "a"), createdMessage(2, "c"), createdMessage(3, "b")}),
            messagesWithIds({"b", "c"}), keyList({"message:a", "message:c", "message:b"})},
        {"a repeated message is the anchor of the one after it", contentEvents({createdMessage(1, "a")}),
            messagesWithIds({"a", "b", "a", "c"}), keyList({"message:b", "message:a", "message:c"})},
        {"an asset event whose card is missing gives no key",
            contentEvents({proposalEvent(1, "asset.created", R"({})"), createdMessage(2, "m"),
                {.id = 3, .sequence = 3, .type = "turn.started", .turnId = "t"}}),
            {}, keyList({"message:m"})},
        {"two asset events with one event key name it once",
            contentEvents({proposalEvent(1, "asset.created", R"({"asset_id":"x"})", "same"),
                proposalEvent(2, "asset.proposal_opened", R"({"proposal_id":"p","asset_id":"y"})", "same")}),
            {}, keyList({"asset:same"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The order is compared as a whole, so a missing, extra or repeated key fails as well as a
        // misplaced one.
        EXPECT_EQ(contentOrder(c.events, c.messages), c.order);
    }

    // A message just sent, whose event has not come yet, is newer than a card
    // made before it: it goes after the card, not beside the message before it.
    const QDateTime morning(QDate(2026, 3, 10), QTime(9, 0), Qt::UTC);
    // Message and cards are dated 0, 60 and 3600 seconds after nine. The sent message, at 600,
    // falls between the two cards, so the time puts it after x and before y. Its neighbour "old"
    // would have put it before both.
    auto recorded = contentEvents({createdMessage(1, "old"), proposalEvent(2, "asset.created", R"({"asset_id":"x"})"),
        proposalEvent(3, "asset.created", R"({"asset_id":"y"})")});
    recorded[0].createdAt = morning;
    recorded[1].createdAt = morning.addSecs(60);
    recorded[2].createdAt = morning.addSecs(3600);
    QList<EnhancedChatMessage> sent = messagesWithIds({"old", "sent"});
    sent[1].createdAt = morning.addSecs(600);
    EXPECT_EQ(contentOrder(recorded, sent), keyList({"message:old", "asset:2-1002", "message:sent", "asset:3-1003"}));
    // Undated, it stays beside the message before it.
    sent[1].createdAt.reset();
    EXPECT_EQ(contentOrder(recorded, sent), keyList({"message:old", "message:sent", "asset:2-1002", "asset:3-1003"}));

    // Only keys of the given cards: without them the asset keys go.
    const auto events =
        contentEvents({proposalEvent(1, "asset.created", R"({"asset_id":"x"})"), createdMessage(2, "m")});
    // Calls the mapper itself, since contentOrder() would build the card for x and so keep its
    // key.
    EXPECT_EQ(Mapper::contentOrderFromThreadEvents(events, {}, {}), keyList({"message:m"}));
}
