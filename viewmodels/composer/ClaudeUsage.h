#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct ComposerClaudeChoice;

// How much of the user's Claude limits and of the thread's context window is
// used, as of `now`. A value: it never refreshes itself; `atTime` and
// `nextReset` let a view drop a limit once its window has reset.
struct ClaudeUsage
{
    // One reading. Identified by `kind`.
    struct Reading
    {
        enum class Kind { context, fiveHour, week };

        Kind kind = Kind::context;
        // Share used, 0...1.
        double fraction = 0;
        // Absent for the context.
        std::optional<QDateTime> resetsAt{};

        // The fraction in whole percent, halves away from zero.
        int percent() const;
        // From 80 %.
        bool isHot() const;
        // "42% used", or "42% · resets 3:45 PM" relative to the usage's now.
        QString detail(const ClaudeUsage &in) const;
        // "This thread’s context", "5-hour limit", "This week".
        QString title() const;

        bool operator==(const Reading &) const = default;
    };

    // What the composer's chip shows.
    struct Chip
    {
        double fraction = 0;
        QString text{};
        QString shortText{};
        bool isHot = false;
        QString accessibilityValue{};

        bool operator==(const Chip &) const = default;
    };

    // Context, five-hour, week; each kind at most once.
    QList<Reading> readings{};
    QDateTime now{};

    // None unless the choice is active and runs on this computer.
    static ClaudeUsage of(const ComposerClaudeChoice &choice, const std::optional<ClaudeContext> &context,
        const QDateTime &now);

    // The readings still valid at a later moment.
    ClaudeUsage atTime(const QDateTime &moment) const;
    // The earliest reset among the readings.
    std::optional<QDateTime> nextReset() const;
    // The time alone on the day of now, else the weekday alone, in the
    // user's locale and time zone.
    QString resetText(const QDateTime &date) const;
    // The hottest reading from 80 % (a limit before the context on a tie),
    // else the context reading.
    std::optional<Reading> chipReading() const;
    std::optional<Chip> chip() const;
    QString footnote() const;

    bool operator==(const ClaudeUsage &) const = default;
};

} // namespace quorell
