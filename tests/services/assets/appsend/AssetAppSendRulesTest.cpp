// The words of sending to an app: what each destination is called, and the
// text of a failed send, row by row.

#include "services/assets/appsend/AssetAppSendRules.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "platform/net/TransportError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// An absent message and an empty one are different inputs: the default gives no message at all,
// while QString() gives one with no text. Both have rows below.
std::exception_ptr appSendRulesHttp(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

} // namespace

TEST(AssetAppSendRules, DestinationNames)
{
    using D = AssetSendDestination;
    // The ellipsis is the single character U+2026, so three dots in a name would fail.
    const std::pair<D, QString> names[] = {
        {D::agent, u8("Agent\u2026")},
        {D::anotherWyrle, u8("Another Wyrle\u2026")},
        {D::notion, u8("Notion")},
        {D::googleDocs, u8("Google Docs")},
        {D::googleSlides, u8("Google Slides")},
        {D::slack, u8("Slack")},
        {D::exportAs, u8("Export As\u2026")},
        {D::link, u8("Link\u2026")},
        {D::proposal, u8("Propose\u2026")},
    };
    for (const auto &[destination, name] : names)
        EXPECT_EQ(appsend::destinationName(destination), name);
}

// The backend's own words are shown just for 409 and 502, as the dropped "bad" of the 400 and
// "boom" of the 500 show. Without a usable message the two part ways: 409 reads as a refusal, 502
// as no answer. A 404 has its own text whatever the message. The 499 and 500 rows pin the edge
// between refusals and unknown results.
TEST(AssetAppSendRules, FailureTexts)
{
    // Stands for an unknown result, so it must not claim that the copy failed.
    const QString unanswered = u8("Quorell didn't answer, so the copy may or may not have been made. Try Again checks "
                                  "first, and doesn't make a second copy.");
    // Starts with the destination's name, so it fits the googleDocs passed in the loop and would
    // change with it.
    const QString refused = u8("Google Docs couldn't be sent to. Try again.");
    const struct
    {
        // Printed when a row fails, since the loop would otherwise not say which one it was.
        const char *name;
        std::exception_ptr error;
        QString text;
    } cases[] = {
        {"409 with a message", appSendRulesHttp(409, u8("That document is locked.")), u8("That document is locked.")},
        {"502 with a message", appSendRulesHttp(502, u8("Google is down.")), u8("Google is down.")},
        {"409 without a message", appSendRulesHttp(409), refused},
        {"409 with an empty message", appSendRulesHttp(409, QString()), refused},
        {"502 without a message", appSendRulesHttp(502), unanswered},
        {"404", appSendRulesHttp(404, u8("gone")), u8("This asset isn't available any more.")},
        {"400 with a message", appSendRulesHttp(400, u8("bad")), refused},
        {"499", appSendRulesHttp(499), refused},
        {"500", appSendRulesHttp(500, u8("boom")), unanswered},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})), unanswered},
        {"no key", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})), unanswered},
        {"transport", std::make_exception_ptr(net::TransportError(net::TransportError::Code::timedOut)), unanswered},
        {"anything else", std::make_exception_ptr(std::runtime_error("odd")), unanswered},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appsend::failureText(c.error, AssetSendDestination::googleDocs), c.text) << c.name;
}
