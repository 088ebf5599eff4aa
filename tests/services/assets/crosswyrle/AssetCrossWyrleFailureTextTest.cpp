// What a failed step of a cross-wyrle copy tells the person, in the order the
// cases are told apart, and which answers count as a refusal for good.

#include "services/assets/crosswyrle/AssetCrossWyrleFailureText.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "platform/net/TransportError.h"
#include "services/encryption/AssetTransferCrypto.h"
#include "services/encryption/EncryptionError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

// Checks two readings of a failed step: the text shown to the person, with a flag for a conflict
// with an earlier send, and whether the answer is a final refusal. Both take an exception_ptr, so
// the kind of error is told apart by its type first, and for HTTP errors by message and status.
// The tables pass made-up errors straight to these functions; no coordinator or network takes
// part.
std::exception_ptr crossWyrleHttp(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = status, .message = std::move(message)}));
}

// The text that goes with earlierSendConflicts; in the table the two always appear together.
const QString kConflictText =
    u8("An unfinished send of this asset to this thread used other instructions, and its copy and agent may "
       "already be in the other wyrle. Type the instructions as they were to finish it, or send this as a new "
       "request, which makes another copy.");
// The fallback for errors without a text of their own: unlisted statuses, an invalid response, a
// key service error and a cancellation.
const QString kGeneralText = u8("Quorell couldn't send the asset. Try again.");

} // namespace

// The order matters for HTTP errors. Conflict words win over the status: a 422 saying that the
// instructions differ gives the conflict text, while a 422 saying "bad" gives the one about
// details. After that the status chooses, and the message is read further for a 409 alone, so a
// 503 with a known sentence stays general.
TEST(AssetCrossWyrleFailureText, WordsEachKindOfFailure)
{
    // Within 409 the sentences are matched in different ways. The archived one must be exact:
    // without its full stop it falls to the plain 409 text. The key change is matched by its
    // beginning, so "(version 4)" may follow it, but "Note: " in front breaks the match.
    const struct
    {
        const char *name;
        // The type counts as much as the meaning: EncryptionKeyUnavailable as an API error has its
        // own text, while KeyNotFound from the key service gets the general one.
        std::exception_ptr error;
        QString text;
        // Left out in most rows, which then also prove that their error isn't taken for a
        // conflict.
        bool conflict = false;
    } cases[] = {
        {"connection lost",
            std::make_exception_ptr(net::TransportError(net::TransportErrorCode::networkConnectionLost)),
            u8("The connection was interrupted. Try again; the copy resumes where it stopped.")},
        {"checksum",
            std::make_exception_ptr(AssetTransferCrypto::Failure(AssetTransferCrypto::FailureKind::checksumMismatch)),
            u8("A file didn't match the version Quorell lists. Refresh the asset and try again.")},
        {"unusable plan",
            std::make_exception_ptr(AssetTransferCrypto::Failure(AssetTransferCrypto::FailureKind::unusablePlan)),
            u8("This device can't open the asset's files, so it can't copy them.")},
        {"cannot open",
            std::make_exception_ptr(AssetTransferCrypto::Failure(AssetTransferCrypto::FailureKind::cannotOpen)),
            u8("This device can't open the asset's files, so it can't copy them.")},
        {"key reused, before the status", crossWyrleHttp(409, u8("Idempotency-Key was already used with another body")),
            kConflictText, true},
        {"instructions differ, any status", crossWyrleHttp(422, u8("the instructions differ from the first send")),
            kConflictText, true},
        {"conflict words are case-sensitive", crossWyrleHttp(500, u8("Instructions Differ")), kGeneralText},
        {"400", crossWyrleHttp(400), u8("The details are no longer valid. Refresh and try again.")},
        {"422", crossWyrleHttp(422, u8("bad")), u8("The details are no longer valid. Refresh and try again.")},
        {"404", crossWyrleHttp(404), u8("The asset is no longer available.")},
        {"409 not approved", crossWyrleHttp(409, u8("Only approved assets can be sent to another wyrle.")),
            u8("Only an approved asset can be sent to another wyrle.")},
        {"409 thread gone", crossWyrleHttp(409, u8("The destination Discussion is no longer available.")),
            u8("That thread is no longer available. Choose another.")},
        {"409 thread archived", crossWyrleHttp(409, u8("The destination Discussion is archived.")),
            u8("That thread is no longer available. Choose another.")},
        {"409 archived, not exactly", crossWyrleHttp(409, u8("The destination Discussion is archived")),
            u8("The send couldn't continue. Try again.")},
        {"409 key changed", crossWyrleHttp(409, u8("The other wyrle's key changed (version 4)")),
            u8("The other wyrle's key changed while the files were copied. Send it again.")},
        {"409 key changed, not a prefix", crossWyrleHttp(409, u8("Note: The other wyrle's key changed")),
            u8("The send couldn't continue. Try again.")},
        {"409 without a message", crossWyrleHttp(409), u8("The send couldn't continue. Try again.")},
        {"other status", crossWyrleHttp(503, u8("The asset is no longer available.")), kGeneralText},
        {"unauthorized", std::make_exception_ptr(APIError(apierror::Unauthorized{})),
            u8("Your account changed. Close this sheet and send again.")},
        {"no token", std::make_exception_ptr(APIError(apierror::NoAuthToken{})),
            u8("Your account changed. Close this sheet and send again.")},
        {"no key", std::make_exception_ptr(APIError(apierror::EncryptionKeyUnavailable{})),
            u8("The account encryption key is unavailable. Close this sheet and send again.")},
        {"another API error", std::make_exception_ptr(APIError(apierror::InvalidResponse{})), kGeneralText},
        {"a key service error", std::make_exception_ptr(EncryptionError(encryptionerror::KeyNotFound{})), kGeneralText},
        {"our cancellation", std::make_exception_ptr(Cancelled()), kGeneralText},
    };
    for (const auto &c : cases) {
        // Names the row in a failure, since several rows expect the same text.
        SCOPED_TRACE(c.name);
        const AssetCrossWyrleFailureText text = AssetCrossWyrleFailureText::of(c.error);
        EXPECT_EQ(text.text, c.text);
        // Checked apart from the text, because a caller can act on the flag without comparing
        // sentences.
        EXPECT_EQ(text.earlierSendConflicts, c.conflict);
    }
}

// Being worded alike doesn't make two answers equal here: 400 and 422 share a text, yet only the
// 400 is final.
TEST(AssetCrossWyrleFailureText, OnlyA400A404OrA409IsARefusalForGood)
{
    // The errors carry no message, so the status by itself decides.
    for (const int status : {400, 404, 409})
        EXPECT_TRUE(isDefinitiveCrossWyrleRejection(crossWyrleHttp(status))) << status;
    // These are refusals too, but not for good; adding one to the final set would change what
    // counts as finished.
    for (const int status : {401, 403, 410, 422, 500})
        EXPECT_FALSE(isDefinitiveCrossWyrleRejection(crossWyrleHttp(status))) << status;
    // Unauthorized is a type of its own, without a status number, and agrees with the 401 above.
    EXPECT_FALSE(isDefinitiveCrossWyrleRejection(std::make_exception_ptr(APIError(apierror::Unauthorized{}))));
    // After a timeout no answer is known, so nothing can have been refused.
    EXPECT_FALSE(isDefinitiveCrossWyrleRejection(
        std::make_exception_ptr(net::TransportError(net::TransportErrorCode::timedOut))));
}
