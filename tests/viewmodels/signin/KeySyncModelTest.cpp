/*
 * Checks how a key verification status becomes the screen's content, which support address turns
 * into a mail link, and how the model passes the user's presses on. KeySyncContent::of() and
 * supportMailLink() are tested as plain functions of their input. The model runs on calls that
 * record each action and leave it open until the test finishes or fails it. It is given its status
 * at construction and through setStatus(), and keeps its processing flag apart from that status.
 */
#include "viewmodels/signin/KeySyncModel.h"

#include "tests/support/Async.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/viewmodels/signin/SignInRouteFakes.h"

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

namespace kvs = keyverification;
using Block = KeySyncContent::Block;
using Tone = KeySyncContent::Tone;

// The status alone decides the content. A retry title appears only with the retry block, and the
// two statuses that need no screen text, not checked and verified, share the block none.
TEST(KeySyncContent, EachStatusShowsItsOwnBlock)
{
    // The symbol of every status but sync pending, which shows its own.
    const QString key = QStringLiteral("key.horizontal");
    const struct
    {
        const char *name;
        KeyVerificationStatus status;
        Block block;
        QString header;
        std::optional<QString> title;
        Tone tone;
        std::optional<QString> retry;
    } cases[] = {
        {"mismatch", kvs::Mismatch{QStringLiteral("s"), QStringLiteral("l")}, Block::mismatch, key,
            QStringLiteral("Encryption Key Mismatch"), Tone::tertiary, std::nullopt},
        {"sync pending", kvs::SyncPending{}, Block::syncPending, QStringLiteral("icloud.and.arrow.down"),
            QStringLiteral("Waiting for Encryption Key"), Tone::tertiary, std::nullopt},
        // The error's own message is never shown.
        {"error", kvs::Error{QStringLiteral("keychain said <b>no</b>")}, Block::retry, key,
            QStringLiteral("Something Went Wrong"), Tone::error, QStringLiteral("Try Again")},
        {"local key unavailable", kvs::LocalKeyUnavailable{}, Block::retry, key,
            QStringLiteral("Encryption Key Unavailable"), Tone::tertiary, QStringLiteral("Try Again")},
        {"checking", kvs::Checking{}, Block::checking, key, QStringLiteral("Verifying Encryption Key..."),
            Tone::secondary, std::nullopt},
        {"not checked", kvs::NotChecked{}, Block::none, key, std::nullopt, Tone::tertiary, std::nullopt},
        {"verified", kvs::Verified{}, Block::none, key, std::nullopt, Tone::tertiary, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const KeySyncContent content = KeySyncContent::of(c.status);
        EXPECT_EQ(content.block, c.block);
        EXPECT_EQ(content.headerSymbol, c.header);
        EXPECT_EQ(content.title, c.title);
        EXPECT_EQ(content.bodyTone, c.tone);
        EXPECT_EQ(content.retryTitle, c.retry);
        // The table has no column for the body; instead it must be there exactly when a title is.
        // Mismatch has both, verified has neither.
        EXPECT_EQ(content.body.has_value(), c.title.has_value());
        // Guards the dereference for the rows without a body. Only the error row carries the
        // searched words in its status, so that is the row where a leak of the message would show.
        if (content.body) {
            EXPECT_FALSE(content.body->contains(QStringLiteral("keychain said")));
        }
    }
}

// Compares the whole text, whatever message the error carries. An absent body would fail here as
// well, since an empty optional never equals a string.
TEST(KeySyncContent, TheErrorBodyIsThePoliciesFixedText)
{
    EXPECT_EQ(KeySyncContent::of(kvs::Error{QStringLiteral("x")}).body,
        QStringLiteral("We couldn't verify this device's encryption key. Try again, then check that this "
                       "computer's desktop keyring (Secret Service) is running and unlocked if the problem "
                       "continues."));
}

// The address needs a domain with a dot, so "support@localhost" gives no link. Characters that
// would mean more than an address are refused too: in a mailto link "?cc=" adds a recipient and a
// comma separates two. An accepted address is taken over unchanged, including dots and a plus
// sign.
TEST(KeySyncSupportLink, OnlyAPlainAddressMakesAMailLink)
{
    const struct
    {
        const char *configured;
        // Null means that no link may be made.
        const char *link;
    } cases[] = {
        {"support@quorell.example", "mailto:support@quorell.example"},
        {"first.last+keys@mail.example.com", "mailto:first.last+keys@mail.example.com"},
        {"", nullptr},
        {"support", nullptr},
        {"support@localhost", nullptr},
        {"a@b.example?cc=someone@else.example", nullptr},
        {"a@b.example&body=x", nullptr},
        {"a b@c.example", nullptr},
        {"a@b.example\nBcc: c@d.example", nullptr},
        {"a@b.example,c@d.example", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.configured);
        const test::FakeInfoDictionary info({{InfoKey::supportEmail, QString::fromUtf8(c.configured)}});
        const std::optional<QUrl> link = supportMailLink(info);
        if (c.link) {
            EXPECT_EQ(link, QUrl(QString::fromUtf8(c.link)));
        } else {
            EXPECT_FALSE(link);
        }
    }
}

class KeySyncModelTest : public ::testing::Test
{
protected:
    // A fixture member, so it outlives the models, which the tests hold as locals, and still has
    // the recorded calls after a model is gone.
    test::KeySyncCalls calls;
};

// The processing flag spans the whole wait and serves as the lock against a second start. It
// follows the verification call, not the status.
TEST_F(KeySyncModelTest, WaitForSyncIsProcessingUntilTheVerificationReturnsAndRefusesASecondStart)
{
    KeySyncModel model(calls.dependencies(), kvs::SyncPending{});
    QSignalSpy changes(&model, &KeySyncModel::changed);
    model.waitForSync();
    EXPECT_TRUE(model.isProcessing());
    model.waitForSync();
    // Still one action after two presses: the second was refused while the first was running.
    ASSERT_EQ(calls.actions, QList<KeyVerificationAction>{KeyVerificationAction::waitForSync});

    // While it runs the route hands the checking status, then the outcome.
    model.setStatus(kvs::Checking{});
    EXPECT_EQ(model.content().block, Block::checking);
    EXPECT_TRUE(model.isProcessing());
    model.setStatus(kvs::SyncPending{});
    // The outcome was already set by setStatus() while processing was still true. Only the return
    // of the verification clears the flag.
    calls.verifications.last().finish();
    EXPECT_FALSE(model.isProcessing());
    EXPECT_EQ(model.content().block, Block::syncPending);
    // Processing on, checking, sync pending, processing off make four signals. The refused second
    // start adds none.
    EXPECT_EQ(changes.size(), 4);
}

TEST_F(KeySyncModelTest, AWaitThatOutlivesTheScreenFinishesQuietly)
{
    // Held by pointer so that the model can be destroyed while its verification is still open.
    auto model = std::make_unique<KeySyncModel>(calls.dependencies(), kvs::SyncPending{});
    model->waitForSync();
    model.reset();
    calls.verifications.last().finish();
    // The test passes by getting here: finishing the verification must not reach into the deleted
    // model.
    SUCCEED();
}

TEST_F(KeySyncModelTest, RetryVerifiesAgainWithoutTouchingTheProcessingFlag)
{
    // Both elements are wrapped in KeyVerificationStatus because a braced list needs one element
    // type, and the two statuses are different types.
    for (const KeyVerificationStatus &status :
        {KeyVerificationStatus(kvs::Error{QStringLiteral("x")}), KeyVerificationStatus(kvs::LocalKeyUnavailable{})}) {
        KeySyncModel model(calls.dependencies(), status);
        model.retry();
        // Unlike waitForSync(), a retry leaves the flag off even though its verification has not
        // been finished.
        EXPECT_FALSE(model.isProcessing());
        EXPECT_EQ(calls.actions.last(), KeyVerificationAction::verify);
    }
    // The record is shared by both passes, so one verification per retry makes two.
    EXPECT_EQ(calls.actions.size(), 2);
}

TEST_F(KeySyncModelTest, SignOutAndSupportGoWhereTheySay)
{
    KeySyncModel model(calls.dependencies(), kvs::Mismatch{});
    EXPECT_TRUE(model.offersSupportLink());
    model.contactSupport();
    EXPECT_EQ(calls.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.com"))});
    model.signOut();
    ASSERT_EQ(calls.signOuts.size(), 1);
    // A failed sign-out leaves the screen as it was, and silent.
    calls.signOuts.last().fail(std::make_exception_ptr(std::runtime_error("offline")));
    // Lets the failure be delivered before the status is compared; without it the check could pass
    // too early.
    test::pumpEvents();
    EXPECT_EQ(model.status(), KeyVerificationStatus(kvs::Mismatch{}));

    // Without a support link the press does nothing: the count stays at 1, the link the first
    // model opened.
    KeySyncModel withoutSupport(calls.dependencies(std::nullopt), kvs::Mismatch{});
    EXPECT_FALSE(withoutSupport.offersSupportLink());
    withoutSupport.contactSupport();
    EXPECT_EQ(calls.opened.size(), 1);
}

} // namespace
} // namespace quorell
