#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell::DraftsAPI {

// What a message send tells the draft store about the synced draft it came
// from. Built by the draft synchroniser; never coded itself, only its fields.
struct SentStamp
{
    // The wire form; every time in draft time format (UTC, milliseconds, "Z").
    struct Fields
    {
        // The wyrle whose new-thread draft the server clears.
        struct Clear
        {
            QString wyrleId{};
            QString typedAt{};
            // The same text as the enclosing clientNow.
            QString clientNow{};

            QJsonObject toJson() const;
            friend bool operator==(const Clear &, const Clear &) = default;
        };

        std::optional<QString> draftTypedAt{};
        // Present only as true: the server never sees "keep_draft": false.
        std::optional<bool> keepDraft{};
        QString clientNow{};
        std::optional<Clear> clearWyrleDraft{};

        QJsonObject toJson() const;
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    struct WyrleClear
    {
        QString wyrleId{};
        QDateTime typedAt{};

        friend bool operator==(const WyrleClear &, const WyrleClear &) = default;
    };

    std::optional<QDateTime> draftTypedAt{};
    bool keepDraft = false;
    std::optional<WyrleClear> wyrleClear{};
    QDateTime clientNow{};

    Fields fields() const;
    friend bool operator==(const SentStamp &, const SentStamp &) = default;
};

// A time as draft requests write it: 2025-03-01T09:30:05.250Z.
QString draftTimeText(const QDateTime &time);

} // namespace quorell::DraftsAPI
