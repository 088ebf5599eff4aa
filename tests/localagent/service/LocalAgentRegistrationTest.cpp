#include "localagent/service/LocalAgentRegistration.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonArray>

namespace quorell::test {
namespace {

TEST(LocalAgentRegistration, TheBodyCarriesTheFiveLocalToolsFirstOnlyWhileTheyAreOn)
{
    const QJsonObject on =
        localAgentRegisterBody(QStringLiteral("mac-a-1"), QStringLiteral("box"), QStringLiteral("Linux 6"), true)
            .toJson();
    EXPECT_EQ(on.value(QStringLiteral("agent_id")), QStringLiteral("mac-a-1"));
    EXPECT_EQ(on.value(QStringLiteral("device_name")), QStringLiteral("box"));
    EXPECT_EQ(on.value(QStringLiteral("device_type")), QStringLiteral("macos"));
    EXPECT_EQ(on.value(QStringLiteral("os_version")), QStringLiteral("Linux 6"));
    EXPECT_EQ(on.value(QStringLiteral("capabilities")).toArray().size(), 10);
    EXPECT_EQ(on.value(QStringLiteral("capabilities")).toArray().first(), QStringLiteral("shell.execute"));
    EXPECT_EQ(localAgentCapabilities(false),
        (QStringList{QStringLiteral("llm.inference.stream"), QStringLiteral("hermes.local_run"),
            QStringLiteral("claude_agent.run"), QStringLiteral("openclaw.gateway.v4"),
            QStringLiteral("openclaw.steering.v1")}));
}

TEST(LocalAgentRegistration, OnlyAnUnauthorizedOrA401Or403IsFinal)
{
    const struct
    {
        const char *what;
        std::exception_ptr error;
        bool fatal;
    } cases[] = {
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})), true},
        {"401", std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 401, .message = std::nullopt})),
            true},
        {"403", std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 403, .message = std::nullopt})),
            true},
        {"404", std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = std::nullopt})),
            false},
        {"500", std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})),
            false},
        {"no token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})), false},
        {"transport", std::make_exception_ptr(net::TransportError(net::TransportErrorCode::timedOut)), false},
        {"cancelled", std::make_exception_ptr(Cancelled()), false},
        {"none", std::exception_ptr(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isFatalRegistrationFailure(c.error), c.fatal) << c.what;
}

} // namespace
} // namespace quorell::test
