#pragma once

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quorell::test {

// The smallest Hermes agent server the local run tests need, on the fake
// backend's routes under "/hermes" on loopback: run creation, run state,
// the event stream, stop and session messages, each scripted by the test
// through its route. What arrived is read from backend(). It runs on a
// backend of its own, or beside the API on the test's.
class FakeHermesServer
{
public:
    FakeHermesServer() : m_owned(std::make_unique<fake::FakeBackend>()), m_backend(*m_owned)
    {
        EXPECT_TRUE(m_backend.listen());
    }
    explicit FakeHermesServer(fake::FakeBackend &backend) : m_backend(backend) {}

    fake::FakeBackend &backend() { return m_backend; }
    // http://127.0.0.1:PORT/hermes
    QString baseUrl() const { return m_backend.baseUrl().toString() + QStringLiteral("/hermes"); }

    fake::Route &createRun() { return m_backend.on("POST", "/hermes/v1/runs"); }
    fake::Route &runState() { return m_backend.on("GET", "/hermes/v1/runs/{id}"); }
    fake::Route &events() { return m_backend.on("GET", "/hermes/v1/runs/{id}/events"); }
    fake::Route &stop() { return m_backend.on("POST", "/hermes/v1/runs/{id}/stop"); }

    // A server-sent event for each object ("data: " + JSON), each part sent
    // after the pause.
    static fake::Reply eventStream(const QList<QJsonObject> &events,
        std::chrono::milliseconds pause = std::chrono::milliseconds(0))
    {
        QList<fake::Reply::Part> parts;
        for (const QJsonObject &event : events)
            parts.append(fake::Reply::Part{
                .delay = pause, .data = "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n"});
        return fake::Reply::eventStream(std::move(parts));
    }

private:
    std::unique_ptr<fake::FakeBackend> m_owned;
    fake::FakeBackend &m_backend;
};

} // namespace quorell::test
