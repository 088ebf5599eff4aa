#pragma once

#include "base/async/Cancellation.h"
#include "platform/net/HTTPRequest.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

namespace net {
class HTTPTransport;
} // namespace net

// The final answer of a Hermes run, read back from the server's record of
// its session (the request for a session's messages, built by the reader
// with HermesServerRequests::sessionMessages): the result object that the
// session-result tool answers with, and the answer checked against the
// text already shown for the run.
namespace HermesSessionRecovery {

// Scalars of an answer that go upstream.
inline constexpr qsizetype answerLimit = 65536;

// What a session's messages gave.
struct SessionResult
{
    // {"status": "success", "response": {"available", "answer"}} with the
    // answer cut to answerLimit, or {"status": "error", "error", and
    // "http_status" for an unexpected reply}.
    QJsonObject result{};
    // The answer as the session stores it, before the cut: what was shown
    // is checked against the whole of it, since a long run shows more than
    // the cut keeps.
    std::optional<QString> wholeAnswer{};
};

// Whether text's Unicode scalars begin with all of prefix's (exactly; the
// empty prefix begins every text).
bool hasUnicodeScalarPrefix(QStringView prefix, QStringView text);

// The content of the last assistant message (role compared in lower case)
// whose content is not blank, as stored, cut to the smaller of limit and
// answerLimit scalars; nothing when the limit is not positive, "data" is no
// array of objects or no message qualifies.
std::optional<QString> recoveredAssistantAnswer(const QJsonObject &reply, qsizetype limit);

// Sends request and reads the reply: 2xx with a JSON object is success
// (with "available" whether an answer was found), 404 success without an
// answer, another status or a JSON value that is no object "Hermes session
// recovery HTTP error" with "http_status", a transport failure or a body
// that is no JSON "Hermes session recovery transport error". Throws only
// Cancelled, when the token fired.
QCoro::Task<SessionResult> fetchHermesSessionResult(net::HTTPTransport &transport, net::HTTPRequest request,
    CancellationToken token = {});

// The answer of a success result with "available" true and a non-blank
// "answer" (HermesSessionRecoveryError answerUnavailable otherwise), once
// the whole answer begins with streamedText (outputDiverged otherwise; an
// empty streamedText accepts any answer). The answer as the result holds
// it, untrimmed.
QString recoveredSessionAnswer(const SessionResult &session, const QString &streamedText);

} // namespace HermesSessionRecovery

} // namespace quorell
