#pragma once

#include "services/proposals/LiveSharedProposalsTransport.h"
#include "services/proposals/SharedProposalStore.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/RecordedAnalytics.h"
#include "tools/fakebackend/DemoBackend.h"

#include <memory>

namespace quorell::test {

// The proposal store over the live transport and the real client, signed in
// as the demo user against the demo backend on loopback.
class SharedProposalDemoFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
        live = std::make_unique<LiveSharedProposalsTransport>(*client);
        store = std::make_unique<SharedProposalStore>(SharedProposalStore::Dependencies{
            .currentAccount = [this] { return signedIn; },
            .transport = *live,
            .analytics = analytics.service,
        });
    }

    void TearDown() override
    {
        store.reset();
        live.reset();
    }

    RecordedAnalytics analytics{clock};
    std::unique_ptr<LiveSharedProposalsTransport> live;
    std::unique_ptr<SharedProposalStore> store;
};

} // namespace quorell::test
