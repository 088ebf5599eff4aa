/*
 * Builds timestamps and trace steps for turn tests from plain seconds. Times are offsets from one
 * fixed instant, so expected values can be exact and don't depend on the clock; the step builders
 * and isoAt() all go through at().
 */
#pragma once

// Small builders shared by the turn model tests.

#include "base/time/Iso8601.h"
#include "models/turn/TurnRendererState.h"
#include "tests/support/TestText.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell::test {

// A fixed instant plus seconds, in UTC.
inline QDateTime at(double seconds)
{
    static const QDateTime origin = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    // The cast cuts off fractions of a millisecond: 1.5 adds 1500 ms, 0.0004 adds nothing.
    return origin.addMSecs(qint64(seconds * 1000));
}

// The same instant as the backend writes it.
inline QString isoAt(double seconds)
{
    return iso8601::format(at(seconds), iso8601::Precision::milliseconds);
}

// An absent start or finish stays absent in the step; it isn't read as second 0.
inline TurnTraceStep toolStep(qint64 id, const char *name, std::optional<double> started,
    std::optional<double> finished, std::optional<TurnTraceStep::Outcome> outcome,
    std::optional<QString> turnId = std::nullopt)
{
    return TurnTraceStep{
        .id = id,
        .kind = TurnTraceStep::Kind::tool,
        .text = u8(name),
        .startedAt = started ? std::optional(at(*started)) : std::nullopt,
        .finishedAt = finished ? std::optional(at(*finished)) : std::nullopt,
        .outcome = outcome,
        .turnId = std::move(turnId),
    };
}

inline TurnTraceStep noteStep(qint64 id, TurnTraceStep::Kind kind, const char *text,
    std::optional<double> started = std::nullopt)
{
    return TurnTraceStep{
        .id = id,
        .kind = kind,
        .text = u8(text),
        .startedAt = started ? std::optional(at(*started)) : std::nullopt,
    };
}

} // namespace quorell::test
