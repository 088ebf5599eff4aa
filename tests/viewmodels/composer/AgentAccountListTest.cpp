/*
 * Checks how an account list splits into accounts on here and accounts off here, and what it
 * reports about a chosen id set against a saved one. Both tests read the same fixture of three
 * accounts, whose on-here ids stand in a different order and include one that belongs to no
 * account.
 */
#include "viewmodels/composer/AgentAccountList.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

ProviderAccount agentListAccount(const char *id)
{
    ProviderAccount account;
    account.id = u8(id);
    account.provider = u8("openai");
    return account;
}

// "on" and "off" are accounts on and off here; "ghost" is on here but no account.
AgentAccountList agentListFixture()
{
    // The ids in onHere run against the account order, so a split that walked onHere would give
    // on-2 before on and fail the order check.
    return AgentAccountList{.accounts = {agentListAccount("on"), agentListAccount("off"), agentListAccount("on-2")},
        .onHere = {u8("ghost"), u8("on-2"), u8("on")}};
}

QStringList agentListIds(const QList<ProviderAccount> &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

TEST(AgentAccountList, splitsTheAccountsInListOrderIgnoringIdsOfNoAccount)
{
    const AgentAccountList list = agentListFixture();
    EXPECT_EQ(agentListIds(list.onHereAccounts()), (QStringList{u8("on"), u8("on-2")}));
    EXPECT_EQ(agentListIds(list.offHereAccounts()), QStringList{u8("off")});
    EXPECT_TRUE(AgentAccountList{}.onHereAccounts().isEmpty());

    EXPECT_EQ(list.onHereAccount(u8("on-2"))->id, u8("on-2"));
    EXPECT_FALSE(list.onHereAccount(std::nullopt));
    EXPECT_FALSE(list.onHereAccount(u8("off")));
    EXPECT_FALSE(list.onHereAccount(u8("ghost")));
    // Ids compare case-sensitively, so ON doesn't find the account on.
    EXPECT_FALSE(list.onHereAccount(u8("ON")));
}

TEST(AgentAccountList, offHereStatusTellsASavedConnectionFromANewChoice)
{
    const AgentAccountList list = agentListFixture();
    struct Case
    {
        std::optional<QString> accountId;
        std::optional<QString> savedAccountId;
        std::optional<bool> status;
    };
    // A status comes back only for an id that belongs to an account and isn't on here; it is then
    // true if the saved id is the same one. So off gives false with on saved and true with off
    // saved, while ghost gives nothing even when it is saved too.
    const Case cases[] = {
        {std::nullopt, u8("off"), std::nullopt},
        {u8("ghost"), u8("ghost"), std::nullopt},
        {u8("nobody"), std::nullopt, std::nullopt},
        {u8("on"), u8("on"), std::nullopt},
        {u8("on"), std::nullopt, std::nullopt},
        {u8("off"), std::nullopt, false},
        {u8("off"), u8("on"), false},
        {u8("off"), u8("off"), true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(list.offHereStatus(c.accountId, c.savedAccountId), c.status)
            << c.accountId.value_or(u8("-")).toStdString() << " saved "
            << c.savedAccountId.value_or(u8("-")).toStdString();
    }
}

} // namespace
} // namespace quorell
