#pragma once

#include "api/client/APIClient.h"
#include "api/client/InstallationId.h"
#include "api/client/ServerClock.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"

namespace quorell::test {

// A client nobody is signed in to: every request that needs a user fails
// with noAuthToken before anything is sent. For objects that need a client
// in tests that send nothing.
class SignedOutAPIClient
{
public:
    explicit SignedOutAPIClient(Clock &clock)
        : m_client({
            .transport = m_transport,
            .clock = clock,
            .serverClock = m_serverClock,
            .info = m_info,
            .installationId = m_installationId,
            .currentFirebaseUserID = [] { return std::optional<QString>(); },
            .idToken = [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; },
            .userKeyBase64 = [](std::optional<QString>) -> QCoro::Task<QString> { co_return QString(); },
            .isFirebaseUserChanged = [](const std::exception_ptr &) { return false; },
        })
    {
    }

    APIClient &client() { return m_client; }

private:
    net::HTTPTransport m_transport;
    ServerClock m_serverClock;
    FakeInfoDictionary m_info;
    FakeUserDefaults m_defaults;
    InstallationId m_installationId{m_defaults};
    APIClient m_client;
};

} // namespace quorell::test
