// A wyrle's AI connections: strict JSON both ways, and when to warn about
// an account's key.

#include "models/workspace/WyrleProviderAccounts.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::object;
using test::u8;

TEST(WyrleProviderAccounts, DecodesStrictlyAndWritesBackWhatItRead)
{
    // The key extra is unknown to the record and must not fail the decode. One account has
    // needs_key false and the other lacks it, so that false and absent can be told apart.
    const QByteArray reply = R"({"accounts":[
        {"id":"a1","provider":"claude_agent","display_name":"Claude","status":"healthy","on":true,
         "agents":["Ada","Bo"],"needs_key":false,"extra":1},
        {"id":"a2","provider":"openai","display_name":"Work","status":"unknown","on":false,"agents":[]}],
        "kept_from_before":true})";
    const WyrleProviderAccounts accounts = json::decode<WyrleProviderAccounts>(reply);
    ASSERT_EQ(accounts.accounts.size(), 2);
    EXPECT_TRUE(accounts.keptFromBefore);
    EXPECT_EQ(accounts.accounts[0].agents, (QStringList{u8("Ada"), u8("Bo")}));
    // The field is an optional, and an empty one does not equal false, so this also proves that
    // the value was kept.
    EXPECT_EQ(accounts.accounts[0].needsKey, false);
    EXPECT_EQ(accounts.accounts[1].needsKey, std::nullopt) << "a missing needs_key stays absent";
    EXPECT_FALSE(accounts.accounts[1].toJson().contains(u8("needs_key"))) << "and is left out again";
    EXPECT_EQ(json::decode<WyrleProviderAccounts>(json::encode(accounts)), accounts);

    // The swap is done on a copy, so both lists hold the same two accounts and differ only in
    // their order.
    WyrleProviderAccounts swapped = accounts;
    std::swap(swapped.accounts[0], swapped.accounts[1]);
    EXPECT_NE(swapped, accounts) << "order matters";

    // A required key missing, null or of the wrong type, in the wrapper or
    // in one account, fails the whole reply.
    for (const QByteArray &bad :
        {
            // In turn: kept_from_before missing, accounts null, on given as text, agents missing,
            // display_name missing. An account without agents must therefore send an empty list,
            // as the second account above does.
            QByteArray(R"({"accounts":[]})"),
            QByteArray(R"({"accounts":null,"kept_from_before":false})"),
            QByteArray(
                R"({"accounts":[{"id":"a","provider":"p","display_name":"d","status":"s","on":"yes","agents":[]}],"kept_from_before":false})"),
            QByteArray(
                R"({"accounts":[{"id":"a","provider":"p","display_name":"d","status":"s","on":true}],"kept_from_before":false})"),
            QByteArray(
                R"({"accounts":[{"id":"a","provider":"p","status":"s","on":true,"agents":[]}],"kept_from_before":false})"),
        }) {
        // Puts the JSON into the failure message, since the throw check alone would not tell which
        // reply was accepted.
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(json::decode<WyrleProviderAccounts>(bad), json::JSONError);
    }
}

// Either of two conditions is enough. The status counts once outer whitespace and letter case are
// ignored, so " \n INVALID\t\r\n" is rejected even with needsKey false. The whole word must match:
// "invalidated" is not rejected. A needsKey of true rejects a healthy account too, while an absent
// one acts like false.
TEST(WyrleProviderAccounts, KeyRejectedWhenTheStatusIsInvalidOrTheKeyIsWanted)
{
    const struct
    {
        const char *status;
        std::optional<bool> needsKey;
        bool rejected;
    } cases[] = {
        {"invalid", std::nullopt, true},
        {" \n INVALID\t\r\n", false, true},
        {"Invalid", true, true},
        {"healthy", true, true},
        {"healthy", false, false},
        {"healthy", std::nullopt, false},
        {"invalidated", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Only the fields that matter to keyRejected vary; the provider, name and agents keep
        // their defaults.
        const WyrleProviderAccount account{.id = u8("a"), .status = u8(c.status), .needsKey = c.needsKey};
        EXPECT_EQ(account.keyRejected(), c.rejected);
    }
}
