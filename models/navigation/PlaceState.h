#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

// Where the user was in the app, per account. Every time is a stamp set by
// the device that made the change; two copies of a field meet by their
// stamps, the strictly later wins, and a merge never removes anything.
// A value with the stamp of the device that set it. It stands outside the
// place so its default member initializers are known where the place's own
// members need them (clang reads nested ones only after the enclosing class).
template <typename T>
struct PlaceStamped
{
    T value{};
    QDateTime at{};
    friend bool operator==(const PlaceStamped &, const PlaceStamped &) = default;
};

struct PlaceState
{
    template <typename T>
    using Stamped = PlaceStamped<T>;

    struct LastWyrle
    {
        QString wyrleId{};
        // Platform word of the device; this program writes "mac".
        std::optional<QString> device{};
        // The stamp of the whole record.
        QDateTime at{};
        friend bool operator==(const LastWyrle &, const LastWyrle &) = default;
    };

    struct Wyrle
    {
        std::optional<QString> lastThreadId{};
        // The stamp of lastThreadId: the two travel as a pair.
        std::optional<QDateTime> lastThreadAt{};
        std::optional<QDateTime> lastVisitAt{};

        // The later of the two times; nothing when both are absent.
        std::optional<QDateTime> latestAt() const;
        friend bool operator==(const Wyrle &, const Wyrle &) = default;
    };

    std::optional<Stamped<QStringList>> wyrleOrder{};
    std::optional<LastWyrle> lastWyrle{};
    QHash<QString, Wyrle> wyrles{};
    QHash<QString, QDateTime> threadVisits{};
    std::optional<Stamped<QString>> activitySeen{};

    // This place with every strictly newer part of incoming taken in.
    PlaceState merging(const PlaceState &incoming) const;
    // The 100 most recent wyrle entries and thread visits, single fields kept.
    PlaceState firstBatch() const;
    // This place without every field and key that sent carries, whatever its value.
    PlaceState subtracting(const PlaceState &sent) const;

    friend bool operator==(const PlaceState &, const PlaceState &) = default;
};

} // namespace quorell
