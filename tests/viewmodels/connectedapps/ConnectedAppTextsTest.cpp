// What the rows, the accounts page and the account detail say about
// accounts, case by case.

#include "viewmodels/connectedapps/ConnectedAppTexts.h"

#include "models/connectedapps/AppMetadata.h"
#include "models/connectedapps/ConnectedApp.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The id is the same for each account built here, and its last four characters, 1234, show up in
// the disconnect title when there is no login to name the account by. A missing login and an empty
// one are separate inputs: nullopt by default, u8("") where a case asks for it.
ConnectedApp textsAccount(const char *status, bool token = false, std::optional<QString> login = std::nullopt,
    QStringList usedIn = {})
{
    return {.id = u8("acc-1234"),
        .provider = u8("figma"),
        .displayName = u8("Acme"),
        .status = u8(status),
        .externalLogin = std::move(login),
        .usedIn = std::move(usedIn),
        .connectedWithToken = token};
}

Wyrle textsWyrle(const char *id, const char *name)
{
    Wyrle wyrle;
    wyrle.id = u8(id);
    wyrle.name = u8(name);
    return wyrle;
}

} // namespace

TEST(ConnectedAppTexts, RowQuietLineAndDot)
{
    const ConnectedApp ok = textsAccount("connected");
    const ConnectedApp signedOut = textsAccount("signed_out");
    const ConnectedApp refused = textsAccount("token_invalid", true);
    // The line counts the accounts that need something, not all of them: {ok, signedOut, ok} gives
    // 1, and only a healthy row gives its total. Token wording needs each broken account to be a
    // refused token, so {refused, signedOut} counts 1 + 1 = 2 and asks for a sign-in for both. The
    // dot follows the same choice.
    const struct
    {
        const char *name;
        QList<ConnectedApp> accounts;
        QString line;
        ConnectedAppDot dot;
    } cases[] = {
        {"one with a login", {textsAccount("connected", false, u8("octocat"))}, u8("octocat"),
            {false, u8("Connected")}},
        {"one with an empty login", {textsAccount("connected", false, u8(""))}, u8("1 account"),
            {false, u8("Connected")}},
        {"one without a login", {ok}, u8("1 account"), {false, u8("Connected")}},
        {"three", {ok, ok, ok}, u8("3 accounts"), {false, u8("Connected")}},
        {"one signed out among several", {ok, signedOut, ok}, u8("1 account needs you to sign in again"),
            {true, u8("Needs sign-in")}},
        {"one refused token", {refused, ok}, u8("1 account needs a new token"), {true, u8("Needs a new token")}},
        {"two refused tokens", {refused, refused}, u8("2 accounts need a new token"), {true, u8("Needs a new token")}},
        {"a token and a sign-in broken", {refused, signedOut}, u8("2 accounts need you to sign in again"),
            {true, u8("Needs sign-in")}},
        // A healthy token account does not make the broken ones tokens.
        {"a working token beside a signed-out one", {textsAccount("connected", true), signedOut},
            u8("1 account needs you to sign in again"), {true, u8("Needs sign-in")}},
    };
    for (const auto &c : cases) {
        // The rows share the two checks below, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(appRowQuietLine(c.accounts), c.line);
        EXPECT_EQ(appRowDot(c.accounts), c.dot);
    }
    // The dot of a single account uses the same words as the row's dot, so the two must change
    // together.
    EXPECT_EQ(accountDot(refused), (ConnectedAppDot{true, u8("Needs a new token")}));
    EXPECT_EQ(accountDot(signedOut), (ConnectedAppDot{true, u8("Needs sign-in")}));
}

TEST(ConnectedAppTexts, AccountLineNamesWhatItNeedsOrWhereItIsUsed)
{
    // Listed as Zeta, then Alpha, and used in that order too, so the expected "Alpha and Zeta" can
    // only come from sorting by name.
    const QList<Wyrle> wyrles{textsWyrle("w1", "Zeta"), textsWyrle("w2", "Alpha")};
    // The joined list is worded by a locale; passing a fixed one keeps "Alpha and Zeta" the same
    // on every machine.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // A broken status wins over usage: the refused account is used in w1, yet its line says only
    // how to mend it. Names are shown only when each id is known. With {w1, gone} one name is
    // missing, so the line falls back to the count of ids, 2, and does not name Zeta alone.
    const struct
    {
        const char *name;
        ConnectedApp account;
        QString line;
    } cases[] = {
        {"refused token", textsAccount("token_invalid", true, std::nullopt, {u8("w1")}),
            u8("Token refused. Replace it.")},
        {"signed out", textsAccount("signed_out"), u8("Signed out. Sign in again.")},
        {"used nowhere", textsAccount("connected"), u8("Not used in any wyrle")},
        {"two known", textsAccount("connected", false, std::nullopt, {u8("w1"), u8("w2")}), u8("Alpha and Zeta")},
        {"one unknown", textsAccount("connected", false, std::nullopt, {u8("gone")}), u8("Used in 1 wyrle")},
        {"one of two unknown", textsAccount("connected", false, std::nullopt, {u8("w1"), u8("gone")}),
            u8("Used in 2 wyrles")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(accountLine(c.account, wyrles, english), c.line) << c.name;
}

TEST(ConnectedAppTexts, DetailTextsForFigmaAndOtherApps)
{
    // Both apps are taken by position, so the catalog must keep Slack at 6 and Figma at 7; moving
    // an entry breaks the texts expected below.
    const AppMetadata figma = AppMetadata::catalog().at(7);
    const AppMetadata slack = AppMetadata::catalog().at(6);
    const ConnectedApp oauth = textsAccount("connected", false, u8(""));
    const ConnectedApp token = textsAccount("token_invalid", true);

    // Figma is described differently by how the account was connected: a browser sign-in covers
    // chosen files, while a token account shows the catalog's own text. The refused status does
    // not change that description.
    EXPECT_EQ(accountCanUse(figma, oauth), u8("Files you choose"));
    EXPECT_EQ(accountCanUse(figma, token), figma.gives);
    // A working account needs no advice, which is nullopt here and not an empty string.
    EXPECT_EQ(accountStatusFooter(figma, oauth), std::nullopt);
    EXPECT_EQ(accountStatusText(token), u8("Token refused"));
    EXPECT_EQ(accountSignInTitle(token), u8("Replace Token"));
    EXPECT_EQ(accountStatusFooter(figma, token),
        u8("Figma refused this account's token. Paste a new token from the same Figma account. Agents in the "
           "wyrles that use it have no Figma until then."));
    EXPECT_EQ(accountStatusFooter(slack, textsAccount("signed_out")),
        u8("Sign in as this account. Agents in the wyrles that use it have no Slack until then."));

    // An empty login titles the page by name and id, the confirmation too.
    EXPECT_EQ(disconnectConfirmationTitle(oauth), u8("Disconnect Acme \u00B7 1234?"));
    // With an empty usedIn the message says that no wyrle uses the account. What follows depends
    // on the connection: here the tokens are deleted and the app can be removed in Figma's
    // settings, while the token account below is told to revoke the token itself.
    EXPECT_EQ(disconnectConfirmationMessage(figma, oauth, {}),
        u8("No wyrle uses this account. Quorell deletes its tokens; you can also remove Quorell from your "
           "connected apps in Figma's settings."));
    EXPECT_EQ(disconnectConfirmationMessage(figma, token, {}),
        u8("No wyrle uses this account. Quorell deletes its copy of the token; revoke the token in Figma too."));
    // The account is used in "gone", but the empty last argument offers no name for it, so the
    // message speaks of every wyrle that uses it.
    EXPECT_EQ(disconnectConfirmationMessage(slack, textsAccount("connected", false, std::nullopt, {u8("gone")}), {}),
        u8("Agents in every wyrle that uses it lose access to Slack."));
}
