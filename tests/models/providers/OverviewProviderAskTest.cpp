/*
 * Checks which prompt about AI accounts is due for a wyrle: enter a key, connect an account, or
 * none. The resolver takes the accounts, the agents and a wyrle id, and looks first at the leading
 * agent's account. If that one needs a key, its prompt comes before everything else; otherwise the
 * state of the accounts as a whole decides.
 */
#include "models/providers/OverviewProviderAsk.h"

#include "models/workspace/Role.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

ProviderAccount askAccount(const QString &id, const QString &status, std::optional<bool> needsKey)
{
    ProviderAccount account;
    account.id = id;
    account.displayName = id + QStringLiteral(" name");
    account.status = status;
    // Three states matter here: true asks for a key, while false and absent do not.
    account.needsKey = needsKey;
    return account;
}

Role askRole(const QString &name, const QString &wyrleId, std::optional<QString> accountId,
    std::optional<bool> isDefault = std::nullopt)
{
    Role role;
    role.id = name;
    role.name = name;
    role.wyrleId = wyrleId;
    role.providerAccountId = std::move(accountId);
    role.isDefault = isDefault;
    return role;
}

TEST(OverviewProviderAsk, ResolvesThePromptThatIsDue)
{
    using Accounts = std::optional<QList<ProviderAccount>>;
    const ProviderAccount healthy = askAccount(QStringLiteral("ok"), QStringLiteral("healthy"), false);
    // The capital in the id makes the lookup ignore case, since the agents write "locked" and
    // "LOCKED". The status is healthy, so the key prompt can only come from needsKey.
    const ProviderAccount locked = askAccount(QStringLiteral("Locked"), QStringLiteral("healthy"), true);
    // Blanks and mixed case must still read as invalid, or this account would pass as a working
    // one and the connect prompt would not appear.
    const ProviderAccount invalid = askAccount(QStringLiteral("bad"), QStringLiteral("  InValid "), std::nullopt);
    const std::optional<OverviewProviderAsk> none;
    const auto enterLead = OverviewProviderAsk::enterKey(QStringLiteral("lead"), locked);

    struct Case
    {
        QString name;
        // Absent means not loaded and gives no prompt; an empty list means there are no accounts
        // and asks to connect one.
        Accounts accounts;
        QList<Role> roles;
        std::optional<OverviewProviderAsk> expected;
    };
    // The lead is the wyrle's default agent, or else its first. In the third row "lead" comes
    // second but is the default, so its locked account decides although "ok" works. Wyrle ids are
    // compared exactly: an agent of "W" does not count for "w".
    const Case cases[] = {
        {QStringLiteral("accounts not loaded"), std::nullopt, {}, none},
        {QStringLiteral("no accounts, no agents"), QList<ProviderAccount>{}, {}, OverviewProviderAsk::connect()},
        {QStringLiteral("default agent's key needed although others work"), QList{healthy, locked},
            {askRole(QStringLiteral("first"), QStringLiteral("w"), QStringLiteral("ok")),
                askRole(QStringLiteral("lead"), QStringLiteral("w"), QStringLiteral("locked"), true)},
            enterLead},
        {QStringLiteral("first agent leads without a default"), QList{locked},
            {askRole(QStringLiteral("lead"), QStringLiteral("w"), QStringLiteral("LOCKED")),
                askRole(QStringLiteral("second"), QStringLiteral("w"), QStringLiteral("ok"))},
            enterLead},
        {QStringLiteral("agents of other wyrles are ignored"), QList{locked, healthy},
            {askRole(QStringLiteral("lead"), QStringLiteral("W"), QStringLiteral("locked"), true)}, none},
        {QStringLiteral("no agent and some key needed"), QList{locked}, {}, none},
        {QStringLiteral("lead's account needs no key, another works"), QList{healthy},
            {askRole(QStringLiteral("lead"), QStringLiteral("w"), QStringLiteral("ok"))}, none},
        {QStringLiteral("needsKey absent does not ask for a key"), QList{invalid},
            {askRole(QStringLiteral("lead"), QStringLiteral("w"), QStringLiteral("bad"))},
            OverviewProviderAsk::connect()},
        {QStringLiteral("every account invalid"),
            QList{invalid, askAccount(QStringLiteral("x"), QStringLiteral("invalid"), false)},
            {askRole(QStringLiteral("lead"), QStringLiteral("w"), std::nullopt)}, OverviewProviderAsk::connect()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OverviewProviderAsk::resolve(c.accounts, c.roles, QStringLiteral("w")), c.expected)
            << c.name.toStdString();
}

} // namespace
} // namespace quorell
