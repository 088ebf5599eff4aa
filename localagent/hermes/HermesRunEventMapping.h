#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// How a Hermes run relayed by this computer becomes the facts the backend
// receives: which events of the run's stream go on and in what form, when
// consecutive text deltas merge, when a run-state snapshot shows the run
// ended or waiting for an approval, and how an answer read back from the
// run's session stands in for a missing final output. Pure: the relay owns
// every counter and flag these read or return. Events are bounded and
// rebuilt by HermesEventNormalization first.
namespace quorell::HermesRunEventMapping {

// The kind of the fact that carries an answer recovered from the session.
inline constexpr QLatin1StringView recoveredAnswerEventName{"quorell.recovered_answer"};

// The event's "event" name; empty when it has none as text.
QString eventKind(const QJsonObject &event);

// A facts reply status that ends the relay: "completed", "failed" or
// "cancelled", exactly.
bool isTerminalFactStatus(const QString &status);

// The stream event to handle, or nothing when it is dropped: a text delta
// without text, or an event the normalisation refuses. A delta's text and a
// non-blank final output are kept in full, as the server sent them.
std::optional<QJsonObject> normalizedStreamEvent(const QJsonObject &raw, const QString &runId);

// A "message.delta" whose "delta" is a string: what merges with its kind.
bool isTextDelta(const QJsonObject &event);

// last with newEvent's text appended to its own, when both are text deltas;
// the other keys are last's. Nothing otherwise.
std::optional<QJsonObject> coalescedDelta(const QJsonObject &newEvent, const QJsonObject &last);

// The snapshot's final answer: "output" when it is a string, else
// "final_response"; nothing when that is blank or neither is a string.
std::optional<QString> finalText(const QJsonObject &snapshot);

// A completed snapshot without a final text: the answer that stands in for
// it is read from the run's session.
bool wantsSessionAnswer(const QJsonObject &snapshot);

// {"event": "quorell.recovered_answer", "answer", "run_id"}.
QJsonObject sessionAnswerEvent(const QString &answer, const QString &runId);

// What one run-state snapshot gives the relay.
struct RunStateEvents
{
    // Facts to queue, in order.
    QList<QJsonObject> events{};
    // The run ended.
    bool terminal = false;
    // An approval prompt is relayed and not resolved.
    bool approvalPending = false;

    friend bool operator==(const RunStateEvents &, const RunStateEvents &) = default;
};

// A snapshot waiting for an approval relays the prompt once (once its detail
// can be shown, or bare once detailDeadlinePassed); a completed one gives a
// "run.completed" fact with its final text, or the session answer in its
// place; a failed or cancelled one its end; anything else nothing.
RunStateEvents runStateEvents(const QJsonObject &snapshot, const QString &runId, bool approvalPending,
    bool detailDeadlinePassed, const std::optional<QString> &sessionAnswer);

} // namespace quorell::HermesRunEventMapping
