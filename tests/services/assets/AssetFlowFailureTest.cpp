// How the asset flows read a failure: our cancellation, a lost transfer, a
// server status with its message, a lost sign-in, a missing key, the rest.

#include "services/assets/AssetFlowFailure.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/json/JSONError.h"
#include "platform/net/TransportError.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {
using FailureKind = AssetFlowFailure::Kind;
} // namespace

// Hands exception pointers of different origins to AssetFlowFailure::of and checks the kind,
// status and server message read from each. A table covers the sorting into kinds, and a last part
// covers the two questions that can be asked of an HTTP failure.
TEST(AssetFlowFailure, ReadsEachKindOfFailure)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        // API errors are sorted by the case they carry: Unauthorized and NoAuthToken both mean
        // signInLost, and a case with no kind of its own, such as InvalidResponse, becomes other.
        FailureKind kind;
        // 0 stands for no HTTP status; only the http rows expect another value.
        int status;
        // An absent message stays apart from a present one, and the leading space in " x" must
        // survive, so the server's text is passed on untrimmed.
        std::optional<QString> message;
    } cases[] = {
        {"ours", std::make_exception_ptr(Cancelled()), FailureKind::cancelled, 0, std::nullopt},
        {"transport", std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)),
            FailureKind::transport, 0, std::nullopt},
        {"status with message",
            std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 409, .message = QStringLiteral(" x")})),
            FailureKind::http, 409, QStringLiteral(" x")},
        {"status without message",
            std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 404, .message = std::nullopt})),
            FailureKind::http, 404, std::nullopt},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})), FailureKind::signInLost, 0,
            std::nullopt},
        {"no token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})), FailureKind::signInLost, 0,
            std::nullopt},
        {"no key", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})), FailureKind::keyUnavailable,
            0, std::nullopt},
        {"another API case", std::make_exception_ptr(APIError(apierror::InvalidResponse{})), FailureKind::other, 0,
            std::nullopt},
        {"decoding", std::make_exception_ptr(json::JSONError::missingKey(QStringLiteral("id"))), FailureKind::other, 0,
            std::nullopt},
        {"foreign", std::make_exception_ptr(std::runtime_error("x")), FailureKind::other, 0, std::nullopt},
        {"none", std::exception_ptr(), FailureKind::other, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The last row passes a null exception_ptr. Rethrowing one is undefined behaviour, so it
        // has to be answered as other without that.
        const AssetFlowFailure failure = AssetFlowFailure::of(c.error);
        EXPECT_EQ(failure.kind, c.kind);
        EXPECT_EQ(failure.statusCode, c.status);
        EXPECT_EQ(failure.serverMessage, c.message);
    }

    const AssetFlowFailure conflict = AssetFlowFailure::of(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 409, .message = QStringLiteral("Busy.")})));
    EXPECT_TRUE(conflict.isHttpStatus(409));
    EXPECT_FALSE(conflict.isHttpStatus(404));
    // The message is compared whole: "Busy" without its full stop does not match "Busy.".
    EXPECT_TRUE(conflict.hasServerMessage(QStringLiteral("Busy.")));
    EXPECT_FALSE(conflict.hasServerMessage(QStringLiteral("Busy")));
}
