/*
 * Gives card tests a model whose outside calls end in fields of the fixture. cardDependencies()
 * ties those fields into lambdas, makeModel() builds the model from them, and shownModel() also
 * waits for the first card. The lambdas read the wyrles, roles and switches at each call, so a
 * test can change them later. After changing the wyrles, a test calls wyrlesChanged to tell the
 * model.
 */
#pragma once

#include "base/async/Cancelled.h"
#include "base/notify/NotificationBus.h"
#include "services/account/BackendUser.h"
#include "tests/services/proposals/SharedProposalDemoFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "tools/fakebackend/Fixtures.h"
#include "viewmodels/proposals/SharedProposalCardModel.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

// The demo's proposal, put to the demo user in the shared wyrle.
inline const QString cardDemoProposalId = QStringLiteral("5d0e7f31-8a2b-4c6d-9e1f-3a5b7c9d0e41");
inline const QString cardDemoThreadId = QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003");
inline const QString cardDemoUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");
inline const QString cardDemoAssignmentId = QStringLiteral("e2a4c6e8-1f3b-4d5f-8a7c-9e1b3d5f7a52");
// Repeats cardDemoProposalId; if the two drift apart, proposalReads() counts nothing.
inline const QByteArray cardDemoProposalPath = "/api/v1/proposals/5d0e7f31-8a2b-4c6d-9e1f-3a5b7c9d0e41";

// The seeded proposal's JSON, for replies a test writes itself.
inline QJsonObject cardDemoProposalJson()
{
    return fake::fixture(QStringLiteral("demo/shared_proposals.json")).array().first().toObject();
}

// A proposal card's model over the real store, client and demo backend,
// signed in as the demo user, with its own clock for the polling; the
// person's wyrles, their agents and thread openings are the test's.
class SharedProposalCardFixture : public SharedProposalDemoFixture
{
protected:
    void TearDown() override
    {
        // Held loads are ended while the model still exists, and the model goes before the base
        // fixture, whose store it works over.
        heldWyrleLoads.failWaiting(std::make_exception_ptr(Cancelled{}));
        model.reset();
        SharedProposalDemoFixture::TearDown();
    }

    SharedProposalCardModel::Dependencies cardDependencies()
    {
        return {
            .store = *store,
            .analytics = analytics.service,
            .announcer = announcer,
            .bus = bus,
            .clock = cardClock,
            .accountId = signedIn.value_or(QString()),
            .backendUser = backendUser,
            .wyrles = [this] { return wyrles; },
            .watchWyrles = [this](QObject &, std::function<void()> changed) { wyrlesChanged = std::move(changed); },
            .openThread = [this](QString threadId) -> QCoro::Task<bool> {
                // Noted before the answer, so a thread that fails to open is listed too.
                openedThreads.append(threadId);
                co_return threadOpens;
            },
            .agentChoices =
                {
                    .accountId = signedIn.value_or(QString()),
                    .loadWyrles = [this](CancellationToken token) -> QCoro::Task<QList<Wyrle>> {
                        // Counted before anything else, so held and failed loads are included.
                        ++wyrleLoads;
                        if (holdWyrleLoads) {
                            // Holding wins over failing: wyrleLoadFails isn't looked at here, and
                            // the test itself decides how the load ends.
                            QCoro::Task<QList<Wyrle>> held = heldWyrleLoads.take(QString(), std::move(token));
                            co_return co_await std::move(held);
                        }
                        // Thrown inside a coroutine, so the error reaches the model when it awaits
                        // the task, not at the call.
                        if (wyrleLoadFails)
                            throw std::runtime_error("offline");
                        co_return QList<Wyrle>(wyrles);
                    },
                    .loadRoles = [this](QString wyrleId, CancellationToken) -> QCoro::Task<QList<Role>> {
                        // A wyrle without an entry in roles gives an empty list, not an error.
                        co_return QList<Role>(roles.value(wyrleId));
                    },
                },
        };
    }

    SharedProposalCardModel &makeModel(QString proposalId = cardDemoProposalId)
    {
        model = std::make_unique<SharedProposalCardModel>(cardDependencies(), std::move(proposalId));
        return *model;
    }

    // Shown, with the first refresh in.
    SharedProposalCardModel &shownModel()
    {
        SharedProposalCardModel &card = makeModel();
        card.shown();
        EXPECT_TRUE(pumpUntil([&] { return card.card().has_value(); }));
        return card;
    }

    // Counts the reads so far, the first refresh included, so a test on polling has to compare
    // with an earlier count.
    int proposalReads() const { return int(backend.requests("GET", cardDemoProposalPath).size()); }

    FakeClock cardClock;
    NotificationBus bus;
    RecordingAnnouncer announcer;
    // The person's backend id in the card's session.
    BackendUser backendUser{User{.id = cardDemoUserId}};
    // The ids belong together: the demo user owns "w-own", and roles below uses the same id as its
    // key. If only one is renamed, loadRoles finds no role.
    QList<Wyrle> wyrles{Wyrle{.id = u8("w-own"), .ownerId = cardDemoUserId}};
    QHash<QString, QList<Role>> roles{{u8("w-own"),
        {Role{.id = u8("r1"), .wyrleId = u8("w-own"), .name = u8("Scout"), .createdBy = cardDemoUserId}}}};
    bool wyrleLoadFails = false;
    // Wyrle loads wait for the test instead.
    bool holdWyrleLoads = false;
    DeferredCalls<QList<Wyrle>> heldWyrleLoads;
    int wyrleLoads = 0;
    // Empty until the model asks to watch; calling it before that throws std::bad_function_call.
    std::function<void()> wyrlesChanged;
    QStringList openedThreads;
    bool threadOpens = true;
    // Declared last, so it is destroyed before the clock, bus and announcer it was given.
    std::unique_ptr<SharedProposalCardModel> model;
};

} // namespace quorell::test
