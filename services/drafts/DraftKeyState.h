#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The text and typing time that both this client and the server hold.
struct SyncedDraft
{
    QString text{};
    QDateTime typedAt{};

    friend bool operator==(const SyncedDraft &, const SyncedDraft &) = default;
};

// The sync state of one composer key; a key without one starts from this
// default.
struct DraftKeyState
{
    // The base that local edits and server drafts are compared with.
    std::optional<SyncedDraft> synced{};
    // Counts local changes; a fetch applies only at the revision it began with.
    qint64 revision = 0;
    // Typed locally, not yet taken by a write; set and cleared with editedAt.
    std::optional<QString> pendingText{};
    // Becomes the typing time of the write.
    std::optional<QDateTime> editedAt{};
    // The write under way; set and cleared with inFlightEditedAt.
    std::optional<QString> inFlight{};
    std::optional<QDateTime> inFlightEditedAt{};
    // Consecutive failed writes; any reply resets it.
    int failures = 0;
    // While held: the composer's empty texts are ignored until a non-empty one.
    bool swallowsEmpty = false;
    // The last non-empty edit or fill: stamps a message sent from the composer.
    std::optional<QDateTime> lastTypedAt{};
    // The text last sent from the thread's composer: a refusal of it is settled.
    std::optional<QString> justSent{};
    // The text last queued again after a refusal: a second refusal is settled.
    std::optional<QString> restamped{};
    // While set, fetched drafts are not applied.
    std::optional<QDateTime> heldSince{};
    // The typing time of the note the user dismissed by typing: a later fill
    // from that very draft shows no note.
    std::optional<QDateTime> dismissedTypedAt{};

    friend bool operator==(const DraftKeyState &, const DraftKeyState &) = default;
};

} // namespace quorell
