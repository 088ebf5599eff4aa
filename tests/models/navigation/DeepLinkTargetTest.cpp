// The application's link grammar: scheme, host and path exactly, the routes
// that take plain links only, the query items each route allows, ids carried
// as lower-case UUIDs, and the links the builders make.

#include "models/navigation/DeepLinkTarget.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>

using namespace quorell;

namespace quorell {

// Names the case, so that a failing table row reads at a glance.
void PrintTo(const DeepLinkTarget &target, std::ostream *out)
{
    *out << "DeepLinkTarget case " << target.value.index();
}

} // namespace quorell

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

template <typename Payload>
std::optional<DeepLinkTarget> linkTarget(Payload payload)
{
    return DeepLinkTarget{std::move(payload)};
}

QString withLowerId(const char *pattern)
{
    return QString::fromLatin1(pattern).arg(lowerId);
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
        {QStringLiteral("quorell://providers/Edit?account_id=") + lowerId,
            DeepLinkTarget{DeepLinkTarget::ProviderKeys{}}},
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

// A user or a port would dress an invitation up as someone else's: that
// route refuses them. A page opens whatever else the link says.
TEST(DeepLinkTarget, OnlyTheInvitationRefusesAUserOrAPort)
{
    expectTargets({
        {QStringLiteral("quorell://user@invites/accept?token=x"), std::nullopt},
        {QStringLiteral("quorell://trusted.example@invites/accept?token=x"), std::nullopt},
        {QStringLiteral("quorell://invites:443/accept?token=x"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=x&next=user@host:1"),
            linkTarget(DeepLinkTarget::AcceptWyrleInvite{QStringLiteral("x")})},
        {QStringLiteral("quorell://user:secret@settings:8080/usage#x"), linkTarget(DeepLinkTarget::Usage{})},
        {QStringLiteral("quorell://settings:99/usage"), linkTarget(DeepLinkTarget::Usage{})},
        {QStringLiteral("quorell://settings:/usage"), linkTarget(DeepLinkTarget::Usage{})},
        {QStringLiteral("quorell://@activity"), linkTarget(DeepLinkTarget::Activity{})},
        {QStringLiteral("quorell://connected-apps:1"), linkTarget(DeepLinkTarget::ConnectedApps{})},
        {QStringLiteral("quorell://ombry:80/new-thread?action=text"),
            linkTarget(DeepLinkTarget::OmbryNewThread{QStringLiteral("text")})},
    });
}

TEST(DeepLinkTarget, DevelopmentSchemeOnlyForTheBuildsSlot)
{
    const QString tail = QStringLiteral("://providers/edit?account_id=") + lowerId;
    const DeepLinkEnvironment slotTwo{.devSlot = 2};
    expectTargets({{QStringLiteral("quorell.dev2") + tail, edit()},
                      {QStringLiteral("quorell.dev3") + tail, std::nullopt},
                      {QStringLiteral("quorell.dev") + tail, std::nullopt}, {QStringLiteral("quorell") + tail, edit()}},
        slotTwo);
    expectTargets({{QStringLiteral("quorell.dev2") + tail, std::nullopt}, {QStringLiteral("quorell") + tail, edit()}});
}

TEST(DeepLinkTarget, PagesOpenWhateverThePathOrQuery)
{
    const auto connected = linkTarget(DeepLinkTarget::ConnectedApps{});
    const auto keys = linkTarget(DeepLinkTarget::ProviderKeys{});
    const auto settings = linkTarget(DeepLinkTarget::Settings{});
    const auto budgets = linkTarget(DeepLinkTarget::Budgets{});
    const auto usage = linkTarget(DeepLinkTarget::Usage{});
    expectTargets({
        {QStringLiteral("quorell://connected-services"), connected},
        {QStringLiteral("quorell://connected-apps/x/y?z=1#frag"), connected},
        {QStringLiteral("quorell://settings/connected-apps"), connected},
        {QStringLiteral("quorell://settings/providers/"), keys},
        {QStringLiteral("quorell://settings/budgets"), budgets},
        {QStringLiteral("quorell://settings/usage?a&a"), usage},
        {QStringLiteral("quorell://settings"), settings},
        {QStringLiteral("quorell://settings/"), settings},
        {QStringLiteral("quorell://settings/nowhere/at/all"), settings},
        {QStringLiteral("quorell://settings/Budgets"), settings},
        {QStringLiteral("quorell://providers"), keys},
        {QStringLiteral("quorell://providers/"), keys},
        {QStringLiteral("quorell://providers/list?x=1#y"), keys},
        {QStringLiteral("quorell://budgets/anything"), budgets},
        {QStringLiteral("quorell://usage?period=week"), usage},
        {QStringLiteral("quorell://activity"), linkTarget(DeepLinkTarget::Activity{})},
        {QStringLiteral("quorell://Settings"), std::nullopt},
        {QStringLiteral("quorell://agents"), std::nullopt},
        {QStringLiteral("quorell://nowhere"), std::nullopt},
    });
}

TEST(DeepLinkTarget, SettingsProvidersFormsAreThePlainProvidersRoutes)
{
    expectTargets({
        {QStringLiteral("quorell://settings/providers/add"), add()},
        {QStringLiteral("quorell://settings/providers/add#x"), std::nullopt},
        {QStringLiteral("quorell://settings/providers/add?model=x"), std::nullopt},
        {withLowerId("quorell://settings:1/providers/edit?account_id=%1"), std::nullopt},
    });
}

TEST(DeepLinkTarget, OmbryNewThreadCarriesTheFirstActionAsWritten)
{
    const auto action = [](std::optional<QString> text) {
        return linkTarget(DeepLinkTarget::OmbryNewThread{std::move(text)});
    };
    expectTargets({
        {QStringLiteral("quorell://ombry"), action(std::nullopt)},
        {QStringLiteral("quorell://ombry/elsewhere?action=text"), action(std::nullopt)},
        {QStringLiteral("quorell://ombry/new-thread"), action(std::nullopt)},
        {QStringLiteral("quorell://ombry/new-thread?action=camera"), action(QStringLiteral("camera"))},
        {QStringLiteral("quorell://ombry/new-thread?action="), action(QString())},
        {QStringLiteral("quorell://ombry/new-thread?action"), action(std::nullopt)},
        {QStringLiteral("quorell://ombry/new-thread?x=1&action=photo&action=text"), action(QStringLiteral("photo"))},
        {QStringLiteral("quorell://ombry/new-thread?action=%20Photo+x%26y"), action(QStringLiteral(" Photo+x&y"))},
        {QStringLiteral("quorell://ombry/new-thread?action=Text"), action(QStringLiteral("Text"))},
        {QStringLiteral("quorell://ombry/new-thread?action=camera%00"), action(QStringLiteral("camera") + QChar(0))},
        {QStringLiteral("quorell://ombry/new-thread?Action=text"), action(std::nullopt)},
        {QStringLiteral("quorell://ombry/new-thread?action=text#top"), action(QStringLiteral("text"))},
        {QStringLiteral("quorell://ombry/New-Thread?action=text"), action(std::nullopt)},
    });
}

TEST(DeepLinkTarget, ThreadByIdTakesAnOptionalWyrle)
{
    const auto thread = [](std::optional<QString> wyrleId) {
        return linkTarget(DeepLinkTarget::ThreadById{lowerId, std::move(wyrleId)});
    };
    const QString base = QStringLiteral("quorell://threads/") + upperId;
    expectTargets({
        {base, thread(std::nullopt)},
        {base + QStringLiteral("/"), thread(std::nullopt)},
        {base + QStringLiteral("?wyrle_id=") + linkedRoleId.toUpper(), thread(linkedRoleId)},
        {base + QStringLiteral("?wyrle_id"), thread(std::nullopt)},
        {base + QStringLiteral("?wyrle_id="), std::nullopt},
        {base + QStringLiteral("?wyrle_id=%20") + linkedRoleId, std::nullopt},
        {base + QStringLiteral("?wyrle_id=nope"), std::nullopt},
        {base + QStringLiteral("?wyrle_id=%1&wyrle_id=%1").arg(linkedRoleId), std::nullopt},
        {base + QStringLiteral("?message_id=") + linkedRoleId, std::nullopt},
        {base + QStringLiteral("?"), thread(std::nullopt)},
        {base + QStringLiteral("/messages"), std::nullopt},
        {base + QStringLiteral("#latest"), std::nullopt},
        {QStringLiteral("quorell://threads:1/") + upperId, std::nullopt},
        {QStringLiteral("quorell://threads"), std::nullopt},
        {QStringLiteral("quorell://threads/"), std::nullopt},
        {QStringLiteral("quorell://threads/%7B") + upperId + QStringLiteral("%7D"), std::nullopt},
    });
}

TEST(DeepLinkTarget, AssetTakesABareUuidLink)
{
    const auto asset = linkTarget(DeepLinkTarget::Asset{lowerId});
    const QString base = QStringLiteral("quorell://assets/") + upperId;
    expectTargets({
        {base, asset},
        {withLowerId("quorell://assets//%1//"), asset},
        {base + QStringLiteral("?x=1"), std::nullopt},
        {base + QStringLiteral("?share"), std::nullopt},
        {base + QStringLiteral("#x"), std::nullopt},
        {QStringLiteral("quorell://assets:80/") + upperId, std::nullopt},
        {QStringLiteral("quorell://me@assets/") + upperId, std::nullopt},
        {QStringLiteral("quorell://assets/not-a-uuid"), std::nullopt},
        {QStringLiteral("quorell://assets/") + upperId.chopped(1), std::nullopt},
        {QStringLiteral("quorell://assets"), std::nullopt},
    });
}

TEST(DeepLinkTarget, TaskNeedsItsWyrleExactly)
{
    const auto task = linkTarget(DeepLinkTarget::Task{lowerId, linkedRoleId});
    const QString base = QStringLiteral("quorell://tasks/") + upperId;
    expectTargets({
        {base + QStringLiteral("?wyrle_id=") + linkedRoleId, task},
        {base + QStringLiteral("?wyrle_id=") + linkedRoleId.toUpper(), task},
        {base, std::nullopt},
        {base + QStringLiteral("?wyrle_id"), std::nullopt},
        {base + QStringLiteral("?wyrle_id=%20") + linkedRoleId + QStringLiteral("%20"), std::nullopt},
        {base + QStringLiteral("?wyrle_id=%1&x=1").arg(linkedRoleId), std::nullopt},
        {base + QStringLiteral("?wyrle_id=%1#x").arg(linkedRoleId), std::nullopt},
        {QStringLiteral("quorell://tasks?wyrle_id=") + linkedRoleId, std::nullopt},
    });
}

TEST(DeepLinkTarget, InviteTakesTheFirstTokenTrimmed)
{
    const auto invite = [](const char *token) {
        return linkTarget(DeepLinkTarget::AcceptWyrleInvite{QString::fromLatin1(token)});
    };
    expectTargets({
        {QStringLiteral("quorell://invites/accept?token=abc"), invite("abc")},
        {QStringLiteral("quorell://invites/accept?token=%20abc%0A"), invite("abc")},
        {QStringLiteral("quorell://invites/accept/?from=mail&token=a+b%26c%3D"), invite("a+b&c=")},
        {QStringLiteral("quorell://invites/accept?token=abc&token=def"), invite("abc")},
        {QStringLiteral("quorell://invites/accept?token=abc#x"), invite("abc")},
        {QStringLiteral("quorell://invites/accept?token=&token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token&token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=%20%09"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?Token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/accept"), std::nullopt},
        {QStringLiteral("quorell://invites?token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/decline?token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/accept/more?token=abc"), std::nullopt},
        // A token is bounded printable ASCII; a bad first one is not mended by a later one.
        {QStringLiteral("quorell://invites/accept?token=ab%00c"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=abc%E2%80%AEgpj.exe"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=") + QString(1 << 20, u'a'), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=%C3%A9&token=abc"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=") + QString(512, u'a'),
            invite(QByteArray(512, 'a').constData())},
    });
}

// Escapes are decoded once, after the link is split: an escaped "/" joins
// the path like a written one, an escaped "&" or "=" stays in its item, and
// escapes in the host or that do not spell UTF-8 make the link none of ours.
TEST(DeepLinkTarget, HostileSpellingsChangeNoRoute)
{
    const QString thread = QStringLiteral("quorell://threads/");
    expectTargets({
        {thread + lowerId + QStringLiteral("%2Fmessages"), std::nullopt},
        {thread + lowerId + QStringLiteral("%2F"), linkTarget(DeepLinkTarget::ThreadById{lowerId, {}})},
        {QStringLiteral("quorell://settings/providers%2Fadd"), add()},
        {QStringLiteral("quorell://providers%2Fadd"), std::nullopt},
        {QStringLiteral("quorell://threads%2F") + lowerId, std::nullopt},
        {thread + lowerId + QStringLiteral("?wyrle_id%3D") + linkedRoleId, std::nullopt},
        {withLowerId("quorell://providers/edit?account_id=%1%26account_id%3D%1"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=%FF"), std::nullopt},
        {QStringLiteral("quorell://settings/%C3"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=%zz"), std::nullopt},
        {QStringLiteral("quorell://invites/accept?token=a b"), std::nullopt},
        {QStringLiteral("quorell://%73ettings"), std::nullopt},
        {QStringLiteral("quorell://assets/%00") + lowerId, std::nullopt},
        {QStringLiteral("https://example.com/threads/") + lowerId, std::nullopt},
        {QStringLiteral("quorell:///threads/") + lowerId, std::nullopt},
        {QStringLiteral("quorell://"), std::nullopt},
        {QStringLiteral("quorell:settings"), std::nullopt},
        {QStringLiteral(":settings"), std::nullopt},
        {QStringLiteral(" quorell://settings"), std::nullopt},
    });
}

TEST(DeepLinkTarget, BuildersMakeOnlyLinksTheParserTakes)
{
    const auto asString = [](const std::optional<QUrl> &url) {
        return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
    };
    EXPECT_EQ(asString(DeepLinkTarget::assetURL(upperId)), QStringLiteral("quorell://assets/") + upperId);
    EXPECT_EQ(DeepLinkTarget::fromUrl(DeepLinkTarget::assetURL(upperId)->toString(QUrl::FullyEncoded)),
        linkTarget(DeepLinkTarget::Asset{lowerId}));
    for (const QString &bad : {QStringLiteral("asset-1"), QString(), lowerId + QStringLiteral("/x"),
             lowerId + QStringLiteral("?x=1"), QStringLiteral(" ") + lowerId}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(DeepLinkTarget::assetURL(bad), std::nullopt);
    }

    EXPECT_EQ(asString(DeepLinkTarget::addProviderKeyURL(QStringLiteral(" OpenAI\n"))),
        QStringLiteral("quorell://providers/add?provider=openai"));
    EXPECT_EQ(asString(DeepLinkTarget::addProviderKeyURL(QStringLiteral("unknown"))),
        QStringLiteral("quorell://providers/add"));
    EXPECT_EQ(asString(DeepLinkTarget::addProviderKeyURL(std::nullopt)), QStringLiteral("quorell://providers/add"));

    EXPECT_EQ(asString(DeepLinkTarget::editProviderKeyURL(upperId)),
        QStringLiteral("quorell://providers/edit?account_id=") + upperId);
    const std::optional<QUrl> padded = DeepLinkTarget::editProviderKeyURL(QStringLiteral(" ") + lowerId);
    ASSERT_TRUE(padded);
    EXPECT_EQ(DeepLinkTarget::fromUrl(padded->toString(QUrl::FullyEncoded)), edit());
    for (const QString &bad :
        {QStringLiteral("42"), QString(), lowerId + QStringLiteral("&x=1"), lowerId + QStringLiteral("#x")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(DeepLinkTarget::editProviderKeyURL(bad), std::nullopt);
    }
}

TEST(DeepLinkTarget, DevSlotIsADecimalInteger)
{
    const QList<std::pair<std::optional<QString>, std::optional<int>>> cases{
        {QStringLiteral("3"), 3},
        {QStringLiteral("+3"), 3},
        {QStringLiteral("03"), 3},
        {QStringLiteral("-1"), -1},
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral(" 3"), std::nullopt},
        {QStringLiteral("3 "), std::nullopt},
        {QStringLiteral("3a"), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral("0x3"), std::nullopt},
        {QStringLiteral("99999999999"), std::nullopt},
    };
    for (const auto &[text, slot] : cases) {
        SCOPED_TRACE(text.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(DeepLinkEnvironment::fromDevSlotText(text).devSlot, slot);
    }
    const DeepLinkEnvironment slotNegative = DeepLinkEnvironment::fromDevSlotText(QStringLiteral("-1"));
    EXPECT_EQ(DeepLinkTarget::fromUrl(QStringLiteral("quorell.dev-1://activity"), slotNegative),
        linkTarget(DeepLinkTarget::Activity{}));
}
