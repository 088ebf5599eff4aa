/*
 * Tables the decision between the composer's text and the server's draft: do nothing, clear, in
 * sync, fill or conflict. Each row is one static call on four values, so no DraftSync object,
 * clock or server is involved. A fill or conflict carries the remote draft, which the comparison
 * covers too.
 */
#include "services/drafts/DraftSync.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Times share one day, so hour and minute alone put base, edit and remote in order.
QDateTime classifyAt(int hour, int minute)
{
    return QDateTime(QDate(2025, 3, 1), QTime(hour, minute), Qt::UTC);
}

RemoteDraft classifyRemote(const char *text, int hour, int minute)
{
    return {.text = QString::fromUtf8(text), .deviceId = QStringLiteral("D"), .typedAt = classifyAt(hour, minute)};
}

} // namespace

TEST(DraftSyncClassify, VerdictsFollowTheBaseTheEditAndTheServersTime)
{
    using A = DraftApplication;
    const SyncedDraft syncedTen{QStringLiteral("base"), classifyAt(10, 0)};
    const struct
    {
        // Printed when a row fails, as the loop has no other way to tell the rows apart.
        const char *name;
        const char *text;
        // Without a base, a remote draft from as early as 1:00 fills an empty composer, but
        // conflicts with local text whose edit time is unknown.
        std::optional<SyncedDraft> synced;
        // Set for an edit not yet sent. With base 10:00 and edit 10:05, a remote of 10:03 changes
        // nothing although it is newer than the base, and one of 10:06 conflicts. If the composer
        // was emptied, 10:06 fills it, since no text would be lost.
        std::optional<QDateTime> edited;
        // Without a remote draft, the composer is cleared just when its text is the synced,
        // non-empty text and no edit waits. Equal texts are in sync whatever the times, and a
        // remote at exactly the base time is not newer: 10:00 does nothing, 10:01 fills.
        std::optional<RemoteDraft> remote;
        DraftApplication expected;
    } cases[] = {
        {"no remote, text, nothing synced", "x", std::nullopt, std::nullopt, std::nullopt, A::nothing()},
        {"no remote, text is the synced text", "base", syncedTen, std::nullopt, std::nullopt, A::clear()},
        {"no remote, empty text over a synced one", "", syncedTen, std::nullopt, std::nullopt, A::nothing()},
        {"no remote, empty synced and empty text", "", SyncedDraft{QString(), classifyAt(10, 0)}, std::nullopt,
            std::nullopt, A::nothing()},
        {"no remote, unsent edit", "edited", syncedTen, classifyAt(10, 5), std::nullopt, A::nothing()},
        {"same text, older remote", "base", syncedTen, std::nullopt, classifyRemote("base", 9, 0), A::inSync()},
        {"same text, unsent edit", "x", syncedTen, classifyAt(10, 5), classifyRemote("x", 9, 0), A::inSync()},
        {"remote older than base, clean", "base", syncedTen, std::nullopt, classifyRemote("other", 9, 59),
            A::nothing()},
        {"remote at the base time", "base", syncedTen, std::nullopt, classifyRemote("other", 10, 0), A::nothing()},
        {"remote newer, clean", "base", syncedTen, std::nullopt, classifyRemote("other", 10, 1),
            A::fill(classifyRemote("other", 10, 1))},
        {"nothing synced, empty composer", "", std::nullopt, std::nullopt, classifyRemote("other", 1, 0),
            A::fill(classifyRemote("other", 1, 0))},
        {"edit after the remote", "edited", syncedTen, classifyAt(10, 5), classifyRemote("other", 10, 3), A::nothing()},
        {"remote after the edit", "edited", syncedTen, classifyAt(10, 5), classifyRemote("other", 10, 6),
            A::conflict(classifyRemote("other", 10, 6))},
        {"remote after the edit, emptied composer", "", syncedTen, classifyAt(10, 5), classifyRemote("other", 10, 6),
            A::fill(classifyRemote("other", 10, 6))},
        {"nothing synced, local text, no edit time", "mine", std::nullopt, std::nullopt, classifyRemote("other", 1, 0),
            A::conflict(classifyRemote("other", 1, 0))},
        {"nothing synced, edit after the remote", "mine", std::nullopt, classifyAt(10, 5),
            classifyRemote("other", 10, 4), A::nothing()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DraftSync::classify(QString::fromUtf8(c.text), c.synced, c.edited, c.remote), c.expected) << c.name;
}
