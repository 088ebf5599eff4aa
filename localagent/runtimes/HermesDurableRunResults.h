#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <exception>
#include <optional>

// The final results of a Hermes durable run tool call. Failures carry an
// "acceptance" verdict that tells the backend whether a run may exist on
// the server: "rejected" (the server refused the creation), "possible"
// (unknown) or "accepted" (a run exists under the "run_id" given).
namespace quorell::HermesDurableRunResults {

// {"status": "success", "run_id"}: the run completed.
QJsonObject completedResult(const QString &runId);
// {"status": "success", "run_id", "suspended": true, "suspend_reason"}.
QJsonObject suspendedResult(const QString &runId, const QString &reason);
// {"status": "error", "error": message, "run_id"}: the run failed or was
// cancelled on the server.
QJsonObject failedResult(const QString &message, const QString &runId);
// {"status": "error", "error": message, "acceptance": acceptance}.
QJsonObject refusedResult(const QString &message, const QString &acceptance);

// The result of a run that could not be followed: "Hermes run state
// unavailable" with "http_status" for a HermesRunStateError, else "Hermes
// durable run transport error"; "acceptance" "accepted" with the "run_id"
// when one is given, else "possible"; "relay_detached" true for a
// HermesSessionRecoveryError with a run id.
QJsonObject hermesDurableRunFailurePayload(const std::exception_ptr &error, const std::optional<QString> &runId);

} // namespace quorell::HermesDurableRunResults
