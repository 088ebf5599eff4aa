/*
 * Checks what an APIError reports about itself and what two helper functions read out of a caught
 * error. Three of the tests are tables: a local array pairs an error with the values expected from
 * it, and one loop asserts them row by row. The first two tests question the APIError directly.
 * The last two hand a std::exception_ptr to apiErrorMessage and isNoAuthToken, so these also meet
 * errors of other types. Nothing is shared between tests, and each table can grow by a row without
 * touching its loop.
 */
#include "api/client/APIError.h"
#include "base/error/Error.h"
#include "base/error/ErrorCategory.h"
#include "base/json/JSONError.h"
#include "platform/net/TransportError.h"

#include <gtest/gtest.h>

using namespace quorell;

TEST(APIError, SentencesOfEveryCase)
{
    using namespace apierror;
    // NetworkError and DecodingError hold their cause through a shared pointer to const. The
    // cause's own sentence becomes part of the message: "Network error: " is followed by "The
    // request timed out.", so rewording the transport error breaks that row.
    const auto transport = std::make_shared<const net::TransportError>(net::TransportError::Code::timedOut);
    // Kept in a variable because the expected text is built from json->message(). Only the prefix
    // "Failed to decode response: " is fixed here; the wording of the JSON error may change
    // freely.
    const auto json = std::make_shared<const json::JSONError>(json::JSONError::missingKey(QStringLiteral("id")));
    const struct
    {
        // For HTTPError a missing message and an empty one differ: std::nullopt gives "HTTP 500:
        // Unknown error", while QString() gives "HTTP 404: " with nothing after the space. The row
        // with "%1 %2" requires server text to come out untouched, which chained QString::arg
        // calls would not ensure, since a later call also replaces markers inside text already
        // inserted.
        APIError error;
        QString message;
    } cases[] = {
        {APIError(NetworkError{transport}), QStringLiteral("Network error: The request timed out.")},
        {APIError(HTTPError{500, std::nullopt}), QStringLiteral("HTTP 500: Unknown error")},
        {APIError(HTTPError{500, QStringLiteral("busy")}), QStringLiteral("HTTP 500: busy")},
        {APIError(HTTPError{404, QString()}), QStringLiteral("HTTP 404: ")},
        {APIError(HTTPError{418, QStringLiteral("%1 %2")}), QStringLiteral("HTTP 418: %1 %2")},
        {APIError(DecodingError{json}), QStringLiteral("Failed to decode response: ") + json->message()},
        {APIError(UnsupportedDecodeMode{QStringLiteral("exactly this")}), QStringLiteral("exactly this")},
        {APIError(InvalidPathSegment{QStringLiteral(" a b ")}),
            QStringLiteral("Unable to encode URL path segment:  a b ")},
        {APIError(InvalidMimeType{QStringLiteral("x/")}), QStringLiteral("Invalid MIME type: x/")},
        {APIError(RunKeyExpired{true}),
            QStringLiteral("Your answer wasn't sent: this run's encryption key expired after 24 hours. Answer from a "
                           "device signed in with your encryption key, or stop the run.")},
        {APIError(RunKeyExpired{false}),
            QStringLiteral("Your answer wasn't sent: this run's encryption key expired after 24 hours and can't be "
                           "renewed. Stop the run and send your message again.")},
        {APIError(InvalidURL{}), QStringLiteral("Invalid URL")},
        {APIError(InvalidResponse{}), QStringLiteral("Invalid server response")},
        {APIError(Unauthorized{}), QStringLiteral("Unauthorized - please sign in again")},
        {APIError(NoAuthToken{}), QStringLiteral("No authentication token available")},
        {APIError(SupersededRequest{}), QStringLiteral("A newer request superseded this response")},
        {APIError(EncryptionKeyUnavailable{}), QStringLiteral("The account encryption key is unavailable")},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.error.message(), c.message);
        // The type name is the same for every row; it doesn't tell which case the error holds.
        EXPECT_EQ(c.error.typeName(), QStringLiteral("APIError"));
    }
}

TEST(APIError, DescribesItselfForReports)
{
    using namespace apierror;
    const auto timedOut = std::make_shared<const net::TransportError>(net::TransportError::Code::timedOut);
    const struct
    {
        APIError error;
        // The code follows the case, not the HTTP status: 404, 503 and 422 all give 2. Reordering
        // the cases must not shift these numbers.
        qint64 code;
        // Set for the HTTPError rows only. Unauthorized has no status, not even 401.
        std::optional<int> status;
        // A network error takes over the category of its cause, whereas an HTTPError derives it
        // from the status: 404 is notFound, 503 serverError, 422 invalidConfiguration.
        ErrorCategory category;
    } cases[] = {
        {APIError(NetworkError{timedOut}), 1, std::nullopt, timedOut->category()},
        {APIError(HTTPError{404, std::nullopt}), 2, 404, ErrorCategory::notFound},
        {APIError(HTTPError{503, std::nullopt}), 2, 503, ErrorCategory::serverError},
        {APIError(HTTPError{422, std::nullopt}), 2, 422, ErrorCategory::invalidConfiguration},
        {APIError(RunKeyExpired{}), 7, std::nullopt, ErrorCategory::unknown},
        {APIError(Unauthorized{}), 10, std::nullopt, ErrorCategory::authRequired},
        {APIError(NoAuthToken{}), 11, std::nullopt, ErrorCategory::authRequired},
        {APIError(EncryptionKeyUnavailable{}), 13, std::nullopt, ErrorCategory::unknown},
    };
    for (const auto &c : cases) {
        // Three expectations share this loop, so the trace adds the error's sentence to a failure
        // and shows which row it came from.
        SCOPED_TRACE(c.error.message().toStdString());
        EXPECT_EQ(c.error.errorCode(), c.code);
        EXPECT_EQ(c.error.httpStatus(), c.status);
        EXPECT_EQ(c.error.category(), c.category);
    }
}

TEST(APIError, GivesTheServersMessageOnlyWhenItReads)
{
    using namespace apierror;
    const auto transport = std::make_shared<const net::TransportError>(net::TransportError::Code::timedOut);
    const struct
    {
        // Held as an exception_ptr so that one column can carry an APIError, a bare TransportError
        // and a std::runtime_error alike.
        std::exception_ptr error;
        // A brace counts only as the very first character: "{\"detail\":1}" gives nothing, but "
        // {not first" starts with a space and is returned whole, with that space still in place.
        std::optional<QString> message;
    } cases[] = {
        {std::make_exception_ptr(APIError(HTTPError{409, QStringLiteral("Already taken")})),
            QStringLiteral("Already taken")},
        {std::make_exception_ptr(APIError(HTTPError{500, QStringLiteral(" {not first")})),
            QStringLiteral(" {not first")},
        // A raw body, an empty or missing message: nothing a person could read.
        {std::make_exception_ptr(APIError(HTTPError{500, QStringLiteral("{\"detail\":1}")})), std::nullopt},
        {std::make_exception_ptr(APIError(HTTPError{500, QString()})), std::nullopt},
        {std::make_exception_ptr(APIError(HTTPError{500, std::nullopt})), std::nullopt},
        {std::make_exception_ptr(APIError(Unauthorized{})), std::nullopt},
        {std::make_exception_ptr(APIError(NetworkError{transport})), std::nullopt},
        {std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)), std::nullopt},
        {std::make_exception_ptr(std::runtime_error("x")), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(apiErrorMessage(c.error), c.message) << errorMessage(c.error).toStdString();
}

TEST(APIError, TellsARefusalForWantOfATokenFromEveryOtherFailure)
{
    using namespace apierror;
    EXPECT_TRUE(isNoAuthToken(std::make_exception_ptr(APIError(NoAuthToken{}))));
    EXPECT_FALSE(isNoAuthToken(std::make_exception_ptr(APIError(Unauthorized{}))));
    // A 401 is an answer from the server, so the request did go out; it must not be mistaken for a
    // token that was missing beforehand.
    EXPECT_FALSE(isNoAuthToken(std::make_exception_ptr(APIError(HTTPError{401, std::nullopt}))));
    EXPECT_FALSE(isNoAuthToken(std::make_exception_ptr(std::runtime_error("x"))));
    // Rethrowing a null exception_ptr is undefined behaviour, so null has to be answered before
    // any rethrow.
    EXPECT_FALSE(isNoAuthToken(nullptr));
}
