// The deep-link routes to the AI-connection and agent forms: scheme, host and
// path exactly, plain links only, the query items each route allows, and ids
// carried as lower-case UUIDs.

#include "models/navigation/DeepLinkTarget.h"

#include <QList>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

const QString upperId = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
const QString lowerId = upperId.toLower();
const QString linkedRoleId = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

DeepLinkTarget add(std::optional<QString> provider = std::nullopt)
{
    return DeepLinkTarget{DeepLinkTarget::AddProviderKey{std::move(provider)}};
}

DeepLinkTarget edit(const QString &id = lowerId)
{
    return DeepLinkTarget{DeepLinkTarget::EditProviderKey{id}};
}

struct Case
{
    QString link;
    std::optional<DeepLinkTarget> expected;
};

void expectTargets(const QList<Case> &cases, const DeepLinkEnvironment &environment = {})
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(DeepLinkTarget::fromUrl(c.link, environment), c.expected);
    }
}

} // namespace

TEST(DeepLinkTarget, AddProviderKeyTakesAtMostOneProviderItem)
{
    expectTargets({
        {QStringLiteral("quorell://providers/add"), add()},
        {QStringLiteral("quorell://providers/add/"), add()},
        {QStringLiteral("quorell://providers//add//"), add()},
        {QStringLiteral("quorell://settings/providers/add"), add()},
        {QStringLiteral("quorell://providers/add?provider=openai"), add(QStringLiteral("openai"))},
        {QStringLiteral("quorell://providers/add?provider=%20OpenAI%0A"), add(QStringLiteral("openai"))},
        {QStringLiteral("quorell://settings/providers/add?provider=Hermes"), add(QStringLiteral("hermes"))},
        {QStringLiteral("quorell://providers/add?provider=azure_open"), add()},
        {QStringLiteral("quorell://providers/add?provider=unknown"), add()},
        {QStringLiteral("quorell://providers/add?provider="), add()},
        {QStringLiteral("quorell://providers/add?provider"), add()},
        {QStringLiteral("quorell://providers/add?provider=openai&provider=anthropic"), std::nullopt},
        {QStringLiteral("quorell://providers/add?model=x"), std::nullopt},
        {QStringLiteral("quorell://providers/add?provider=openai&"), std::nullopt},
    });
}

TEST(DeepLinkTarget, EditProviderKeyNeedsExactlyOneTrimmedUuid)
{
    expectTargets({
        {QStringLiteral("quorell://providers/edit?account_id=") + lowerId, edit()},
        {QStringLiteral("quorell://providers/edit?account_id=") + upperId, edit()},
        {QStringLiteral("quorell://settings/providers/edit?account_id=") + upperId, edit()},
        {QStringLiteral("quorell://providers/edit?account_id=%20") + upperId + QStringLiteral("%0A"), edit()},
        {QStringLiteral("quorell://providers/edit?account_id=%7B") + lowerId + QStringLiteral("%7D"), std::nullopt},
        {QStringLiteral("quorell://providers/edit?account_id=42"), std::nullopt},
        {QStringLiteral("quorell://providers/edit?account_id"), std::nullopt},
        {QStringLiteral("quorell://providers/edit"), std::nullopt},
        {QStringLiteral("quorell://providers/edit?id=") + lowerId, std::nullopt},
        {QStringLiteral("quorell://providers/edit?account_id=%1&account_id=%1").arg(lowerId), std::nullopt},
        {QStringLiteral("quorell://providers/edit?account_id=%1&x=1").arg(lowerId), std::nullopt},
    });
}

TEST(DeepLinkTarget, EditAgentNeedsTheWyrleAndRoleIdsOnce)
{
    const DeepLinkTarget agent{DeepLinkTarget::EditAgent{lowerId, linkedRoleId}};
    expectTargets({
        {QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id=%2").arg(upperId, linkedRoleId), agent},
        {QStringLiteral("quorell://agents/edit?role_id=%2&wyrle_id=%1").arg(upperId, linkedRoleId.toUpper()), agent},
        {QStringLiteral("quorell://agents/edit?role_id=%1&role_id=%2").arg(upperId, linkedRoleId), std::nullopt},
        {QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id=%2&x=1").arg(upperId, linkedRoleId), std::nullopt},
        {QStringLiteral("quorell://agents/edit?wyrle_id=%1").arg(upperId), std::nullopt},
        {QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id=nope").arg(upperId), std::nullopt},
        {QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id").arg(upperId), std::nullopt},
        // Only the provider routes trim; here surrounding blanks spoil an id.
        {QStringLiteral("quorell://agents/edit?wyrle_id=%20%1&role_id=%2").arg(upperId, linkedRoleId), std::nullopt},
        {QStringLiteral("quorell://agents/new?wyrle_id=%1&role_id=%2").arg(upperId, linkedRoleId), std::nullopt},
        {QStringLiteral("quorell://agents?wyrle_id=%1&role_id=%2").arg(upperId, linkedRoleId), std::nullopt},
    });
}

TEST(DeepLinkTarget, UseAccountForOmbryNeedsOneTrimmedAccountUuid)
{
    const DeepLinkTarget use{DeepLinkTarget::UseAccountForOmbry{lowerId}};
    expectTargets({
        {QStringLiteral("quorell://ombry/use-account?provider_account_id=") + upperId, use},
        {QStringLiteral("quorell://ombry/use-account?provider_account_id=%09") + upperId, use},
        {QStringLiteral("quorell://ombry/use-account?account_id=") + upperId, std::nullopt},
        {QStringLiteral("quorell://ombry/use-account"), std::nullopt},
    });
}

TEST(DeepLinkTarget, SchemeHostAndPathCompareExactly)
{
    const QString query = QStringLiteral("/edit?account_id=") + lowerId;
    expectTargets({
        {QStringLiteral("QUORELL://providers") + query, std::nullopt},
        {QStringLiteral("quorell://Providers") + query, std::nullopt},
        {QStringLiteral("quorell://providers/Edit?account_id=") + lowerId, std::nullopt},
        {QStringLiteral("https://providers") + query, std::nullopt},
        {QStringLiteral("quorell:providers") + query, std::nullopt},
        {QStringLiteral("quorell:///edit?account_id=") + lowerId, std::nullopt},
        {QStringLiteral("providers") + query, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("quorell://providers/edit?account_id=a b"), std::nullopt},
    });
}

TEST(DeepLinkTarget, TheseRoutesTakeOnlyPlainLinks)
{
    const QString tail = QStringLiteral("/edit?account_id=") + lowerId;
    expectTargets({
        {QStringLiteral("quorell://providers") + tail, edit()},
        {QStringLiteral("quorell://providers:443") + tail, std::nullopt},
        {QStringLiteral("quorell://user@providers") + tail, std::nullopt},
        {QStringLiteral("quorell://user:secret@providers") + tail, std::nullopt},
        {QStringLiteral("quorell://providers") + tail + QStringLiteral("#top"), std::nullopt},
        {QStringLiteral("quorell://providers") + tail + QStringLiteral("#"), std::nullopt},
        {QStringLiteral("quorell://providers/add#x"), std::nullopt},
    });
}

TEST(DeepLinkTarget, DevelopmentSchemeOnlyForTheBuildsSlot)
{
    const QString tail = QStringLiteral("://providers/edit?account_id=") + lowerId;
    const DeepLinkEnvironment slotTwo{.devSlot = 2};
    expectTargets({{QStringLiteral("quorell.dev2") + tail, edit()},
                   {QStringLiteral("quorell.dev3") + tail, std::nullopt},
                   {QStringLiteral("quorell.dev") + tail, std::nullopt},
                   {QStringLiteral("quorell") + tail, edit()}},
                  slotTwo);
    expectTargets({{QStringLiteral("quorell.dev2") + tail, std::nullopt},
                   {QStringLiteral("quorell") + tail, edit()}});
}
