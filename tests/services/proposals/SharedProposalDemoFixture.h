#pragma once

#include "services/account/AccountSession.h"
#include "services/proposals/LiveSharedProposalsTransport.h"
#include "services/proposals/SharedProposalStore.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tools/fakebackend/DemoBackend.h"

#include <memory>
#include <optional>

namespace quorell::test {

// The proposal store over the live transport and the real client, in a
// session of the demo user against the demo backend on loopback.
class SharedProposalDemoFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        live = std::make_unique<LiveSharedProposalsTransport>(*client);
        startSession();
    }

    void TearDown() override
    {
        endSession();
        live.reset();
    }

    // A new session of the signed-in user, with an empty store.
    void startSession()
    {
        endSession();
        session.emplace(signedIn.value_or(QString()));
        store = &session->make<SharedProposalStore>(SharedProposalStore::Dependencies{
            .session = *session,
            .transport = *live,
            .analytics = analytics.service,
        });
    }

    void endSession()
    {
        store = nullptr;
        session.reset();
    }

    RecordedAnalytics analytics{clock};
    std::unique_ptr<LiveSharedProposalsTransport> live;
    std::optional<AccountSession> session;
    SharedProposalStore *store = nullptr;
};

} // namespace quorell::test
