/*
 * Supplies sample participants and members, and a fixture that runs a real ThreadService against
 * the fake backend. The bar model gets the service and two callbacks onto hostList, so the test
 * and the model work on one list. The service exists only between SetUp and TearDown, and a model
 * built on it must be gone before TearDown.
 */
#pragma once

#include "base/notify/NotificationBus.h"
#include "services/threads/ThreadService.h"
#include "tests/services/workspace/SignedInStoreFixture.h"
#include "tools/fakebackend/Route.h"
#include "viewmodels/thread/ThreadParticipantsBarModel.h"

#include <QtCore/QJsonObject>

#include <memory>
#include <optional>

namespace quorell::test {

// Without a name the key is left out altogether, not sent as null.
inline QJsonObject participantJson(const QString &userId, const std::optional<QString> &name = std::nullopt)
{
    QJsonObject participant{{QStringLiteral("user_id"), userId}, {QStringLiteral("added_by"), QStringLiteral("uid-1")},
        {QStringLiteral("added_at"), QStringLiteral("2026-01-01T00:00:00Z")}};
    if (name)
        participant.insert(QStringLiteral("name"), *name);
    return participant;
}

inline ThreadParticipant participant(const QString &userId, const std::optional<QString> &name = std::nullopt,
    const std::optional<QString> &email = std::nullopt)
{
    return {.userId = userId,
        .addedBy = QStringLiteral("uid-1"),
        .addedAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .name = name,
        .email = email};
}

inline WyrleMember member(const QString &userId, const QString &name, const QString &role = QStringLiteral("member"))
{
    return {.userId = userId, .role = role, .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"), .name = name};
}

// A thread service of "uid-1" over the fake backend, and a participant list
// owned by the test, as a host of the people bar owns it.
class ThreadParticipantsFixture : public SignedInStoreFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the service is built from its client, store and session;
        // TearDown goes the other way round.
        SignedInStoreFixture::SetUp();
        threads = std::make_unique<ThreadService>(ThreadService::Dependencies{
            .api = *client,
            .store = *store,
            .notifications = bus,
            .clock = clock,
            .session = *account.session(),
        });
    }

    void TearDown() override
    {
        threads.reset();
        SignedInStoreFixture::TearDown();
    }

    ThreadParticipantsBarModel::Dependencies dependencies()
    {
        // The callbacks capture this fixture and read hostList at each call, so a test may change
        // the list after the model is made.
        return {.threads = *threads,
            .participants = [this] { return hostList; },
            .setParticipants = [this](const QList<ThreadParticipant> &list) { hostList = list; }};
    }

    // Both routes have the same path and differ only in the method, so loads and adds are scripted
    // and counted apart.
    fake::Route &lists() { return backend.on("GET", "/api/v1/threads/{id}/participants"); }
    fake::Route &adds() { return backend.on("POST", "/api/v1/threads/{id}/participants"); }

    NotificationBus bus;
    std::unique_ptr<ThreadService> threads;
    QList<ThreadParticipant> hostList;
};

// The same thread service for a test of another fixture, started and
// stopped by it.
class ThreadParticipantsBackend final : public ThreadParticipantsFixture
{
public:
    void start() { SetUp(); }
    void stop() { TearDown(); }
    // GoogleTest's Test leaves TestBody pure virtual; an empty one allows this class to be created
    // as an ordinary object.
    void TestBody() override {}
    using ThreadParticipantsFixture::hostList;
    using ThreadParticipantsFixture::lists;
    using ThreadParticipantsFixture::store;
    using ThreadParticipantsFixture::threads;
};

} // namespace quorell::test
