#pragma once

#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <memory>

namespace quorell::fake {

class FakeBackend;
class Route;

// A Hermes agent server on the fake backend, its endpoints under a path of
// their own (so a test sees that a base URL's path is kept). Each endpoint
// is a Route to script (once, always, hold); without a script:
// - "POST" v1/runs answers 200 {"run_id": "run_fake<n>", "status": "queued"};
// - "GET" v1/runs/<id> answers the state set for the run, 404 for another;
// - approval, stop and steer answer 200 {"run_id", "status"} ("resolved",
//   "stopping", "steered");
// - the run's events answer 500 (a test scripts them with events());
// - "GET" api/sessions/<id>/messages answers {"data": [...]} from the
//   messages set for that exact id, the slice that "limit" and "offset" ask
//   for (all of them without), 404 for an id it does not hold.
// What arrived is read per endpoint, in arrival order. It must not outlive
// the backend; its routes may outlive it.
class FakeHermesServer
{
public:
    enum class Endpoint { createRun, runState, approval, stop, steer, events, sessionMessages };
    // How a scripted event stream ends: the body finishes, or the
    // connection drops after the last part, before the body's end.
    enum class StreamEnd { finishes, dropsConnection };

    explicit FakeHermesServer(FakeBackend &backend, QByteArray basePath = QByteArrayLiteral("/hermes"));

    // The backend's origin with the base path.
    QUrl baseUrl() const;

    Route &on(Endpoint endpoint);

    void setRunState(const QString &runId, const QJsonObject &state);
    void setSessionMessages(const QString &sessionId, const QJsonArray &messages);

    // The requests of one endpoint, oldest first (as the backend records
    // them: headers as sent, bodies within its limits).
    QList<Request> received(Endpoint endpoint) const;
    QList<QJsonObject> receivedBodies(Endpoint endpoint) const;

    // One server-sent event: "data: " and the object's compact JSON, then a
    // blank line.
    static Reply::Part event(const QJsonObject &event, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // One line as given (a comment, an "event:" field, a broken line), with
    // its line feed.
    static Reply::Part line(const QByteArray &text, std::chrono::milliseconds delay = std::chrono::milliseconds(0));
    // An event stream of these parts, each flushed on its own after its
    // pause.
    static Reply events(QList<Reply::Part> parts, StreamEnd end = StreamEnd::finishes);
    // An event stream of one event per object, each flushed on its own.
    static Reply events(const QList<QJsonObject> &events, StreamEnd end = StreamEnd::finishes);

private:
    struct State;

    FakeBackend &m_backend;
    QByteArray m_basePath;
    std::shared_ptr<State> m_state;
};

} // namespace quorell::fake
