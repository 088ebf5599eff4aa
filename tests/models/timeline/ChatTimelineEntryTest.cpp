// Timeline entries: identity from the carried view model, equality by case.

#include "models/timeline/ChatTimelineEntry.h"

#include "tests/support/FieldCheck.h"

#include <gtest/gtest.h>

using namespace quorell;

// Pairs a table of entries with a table of expected ids and compares them by position, one entry
// for each kind of view model.
TEST(ChatTimelineEntry, IdIsTheViewModelsId)
{
    // A fixed UTC day keeps the test free of the local time zone. The date plays no part in the
    // expected id, which stays "date:1" as given.
    const QDateTime day(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC);
    // The first eight view models are given their ids outright. The last comes from make(), which
    // gets only the key "1" and forms the id "system-status:1" from it.
    const ChatTimelineEntry entries[] = {
        {DateSeparatorViewModel{.id = QStringLiteral("date:1"), .date = day}},
        {MessageBubbleViewModel{.id = QStringLiteral("message:1")}},
        {TurnStatusLineViewModel{.id = QStringLiteral("status:1")}},
        {ApprovalRecordViewModel{.id = QStringLiteral("approval-record:1")}},
        {ArtifactCardViewModel{.id = QStringLiteral("artifact:1")}},
        {AssetTimelineCardViewModel{.id = QStringLiteral("asset:1")}},
        {HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:1")}},
        {FanoutDispatchTimelineViewModel{.id = QStringLiteral("fanout:1")}},
        {SystemStatusCardViewModel::make(QStringLiteral("1"), SystemStatusDisplayState::localResuming, std::nullopt,
            QString(), false)},
    };
    // The order must match the entries above. The loop below is bounded by the entries alone, so a
    // new entry needs its id added here too.
    const char *const ids[] = {"date:1", "message:1", "status:1", "approval-record:1", "artifact:1", "asset:1",
        "handoff:1", "fanout:1", "system-status:1"};
    for (std::size_t i = 0; i < std::size(entries); ++i)
        EXPECT_EQ(entries[i].id(), QLatin1String(ids[i]));
}

// Two entries are equal when they hold the same type of view model and its fields are equal; a
// shared id is not enough.
TEST(ChatTimelineEntry, EqualOnlyForTheSameCaseAndEqualFields)
{
    const ChatTimelineEntry handoff{HandoffDispatchTimelineViewModel{.id = QStringLiteral("x")}};
    const ChatTimelineEntry fanout{FanoutDispatchTimelineViewModel{.id = QStringLiteral("x")}};
    // Both ids are "x", which leaves the held type as the only thing that can tell the two entries
    // apart in the next check.
    EXPECT_EQ(handoff.id(), fanout.id());
    EXPECT_NE(handoff, fanout);

    const ChatTimelineEntry bubble{MessageBubbleViewModel{.id = QStringLiteral("m"), .content = QStringLiteral("a")}};
    test::FieldCheck(bubble).change("receipt", [](ChatTimelineEntry &e) {
        // The view model is copied out before it is edited, and the result is wrapped in a new
        // entry. Only the receipt differs afterwards, with id "m" and content "a" kept.
        MessageBubbleViewModel changed = *e.as<MessageBubbleViewModel>();
        changed.receipt = TurnReceipt{.turnId = QStringLiteral("t"), .label = QStringLiteral("Worked")};
        e = ChatTimelineEntry{std::move(changed)};
    });

    // Made apart, equal fields still make equal entries.
    EXPECT_EQ(bubble,
        ChatTimelineEntry(MessageBubbleViewModel{.id = QStringLiteral("m"), .content = QStringLiteral("a")}));
}

// Covers how an entry owns its view model: shared on copy, replaced as a whole on assignment, and
// readable as an empty date separator after default construction or a move.
TEST(ChatTimelineEntry, CopiesShareTheViewModelAndAnEntryWithoutOneIsAnEmptyDateSeparator)
{
    ChatTimelineEntry bubble{MessageBubbleViewModel{.id = QStringLiteral("m"), .content = QStringLiteral("a")}};
    const ChatTimelineEntry copy = bubble;
    // This compares two pointers, not two bubbles. Equal addresses prove that the copy refers to
    // the same view model and did not clone it.
    EXPECT_EQ(copy.as<MessageBubbleViewModel>(), bubble.as<MessageBubbleViewModel>());
    EXPECT_EQ(copy, bubble);

    // Replacing the value of one leaves its copies as they were.
    bubble = ChatTimelineEntry{MessageBubbleViewModel{.id = QStringLiteral("m"), .content = QStringLiteral("b")}};
    // The assignment gave bubble a new view model with content "b". The copy still reads "a", so
    // sharing does not let a change in one entry leak into another.
    EXPECT_EQ(copy.as<MessageBubbleViewModel>()->content, QStringLiteral("a"));
    EXPECT_NE(copy, bubble);

    // Asking for a type the entry does not hold gives a null pointer, so callers have to test the
    // result of as() before using it unless they know the type.
    EXPECT_EQ(copy.as<TurnStatusLineViewModel>(), nullptr);
    EXPECT_FALSE(copy.holds<DateSeparatorViewModel>());

    // An entry built from nothing still has a type and an id: it equals one made from a default
    // DateSeparatorViewModel, and its id is empty.
    const ChatTimelineEntry empty;
    EXPECT_TRUE(empty.holds<DateSeparatorViewModel>());
    EXPECT_FALSE(empty.holds<MessageBubbleViewModel>());
    EXPECT_EQ(empty, ChatTimelineEntry(DateSeparatorViewModel{}));
    EXPECT_TRUE(empty.id().isEmpty());
    // The move hands the view model with content "b" to the new entry, and the source then
    // compares equal to the default entry made above.
    ChatTimelineEntry moved = std::move(bubble);
    EXPECT_EQ(moved.as<MessageBubbleViewModel>()->content, QStringLiteral("b"));
    EXPECT_EQ(bubble, empty); // NOLINT(bugprone-use-after-move): a moved-from entry stays readable
}
