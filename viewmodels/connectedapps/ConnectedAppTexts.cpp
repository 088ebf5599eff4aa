/*
 * Builds the sentences and dots shown for connected accounts from the account records alone,
 * keeping no state. Two tests steer nearly all of the wording: whether an account is connected,
 * and whether it was connected with a token, which decides between asking for a new token and
 * asking for a sign-in. The list texts get both answers from the two counting helpers, and the
 * single-account dot reuses the list version. Sentences are joined from separately translated
 * pieces, so the blanks at the edges of those pieces are part of the text.
 */
#include "viewmodels/connectedapps/ConnectedAppTexts.h"

#include "models/connectedapps/AppMetadata.h"
#include "models/connectedapps/ConnectedApp.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"

#include <QtCore/QCoreApplication>

#include <algorithm>

namespace quorell {

namespace {

QString connectedAppText(const char *text)
{
    return QCoreApplication::translate("ConnectedAppTexts", text);
}

bool isFigma(const AppMetadata &app)
{
    return app.id == QLatin1String("figma");
}

} // namespace

int brokenAccountCount(const QList<ConnectedApp> &accounts)
{
    return static_cast<int>(
        std::count_if(accounts.cbegin(), accounts.cend(), [](const ConnectedApp &a) { return !a.isConnected(); }));
}

bool allBrokenUseTokens(const QList<ConnectedApp> &accounts)
{
    // Connected accounts pass whatever their kind, so just the broken ones decide. One refused
    // token beside one signed-out account gives false, and the callers then fall back to the
    // sign-in wording, which covers the mix.
    return std::all_of(accounts.cbegin(), accounts.cend(),
        [](const ConnectedApp &a) { return a.isConnected() || a.connectedWithToken; });
}

QString appRowQuietLine(const QList<ConnectedApp> &accounts)
{
    const int broken = brokenAccountCount(accounts);
    const bool tokens = allBrokenUseTokens(accounts);
    if (broken == 0) {
        // Anything but exactly one account is shown as a count, so an empty list reads "0
        // accounts" and first() below is reached with one element present.
        if (accounts.size() != 1)
            return QString::number(accounts.size()) + connectedAppText(" accounts");
        // An empty login says nothing: the count stands in for it.
        const std::optional<QString> &login = accounts.first().externalLogin;
        return login && !login->isEmpty() ? *login : connectedAppText("1 account");
    }
    // The number is that of the broken accounts, not of all: one broken out of three reads "1
    // account needs a new token" if it used a token, and two broken read "2 accounts need a new
    // token".
    if (broken == 1)
        return tokens ? connectedAppText("1 account needs a new token")
                      : connectedAppText("1 account needs you to sign in again");
    return QString::number(broken)
        + (tokens ? connectedAppText(" accounts need a new token")
                  : connectedAppText(" accounts need you to sign in again"));
}

ConnectedAppDot appRowDot(const QList<ConnectedApp> &accounts)
{
    if (brokenAccountCount(accounts) == 0)
        return {false, connectedAppText("Connected")};
    // The label carries no number, unlike the quiet line, so it reads the same for one broken
    // account and for five.
    return {true,
        allBrokenUseTokens(accounts) ? connectedAppText("Needs a new token") : connectedAppText("Needs sign-in")};
}

ConnectedAppDot accountDot(const ConnectedApp &account)
{
    // A list of one gives the same label rules as the row, so the two dots cannot drift apart.
    return appRowDot({account});
}

QString accountLine(const ConnectedApp &account, const QList<Wyrle> &wyrles, const QLocale &locale)
{
    // A broken account says what it needs even when it is used somewhere; usage is shown for
    // connected accounts alone.
    if (!account.isConnected())
        return account.connectedWithToken ? connectedAppText("Token refused. Replace it.")
                                          : connectedAppText("Signed out. Sign in again.");
    if (account.usedIn.isEmpty())
        return connectedAppText("Not used in any wyrle");
    // When no name list can be made, the line falls back to counting the ids in usedIn, so two ids
    // then read "Used in 2 wyrles".
    if (const std::optional<QString> names = wyrleNameList(account.usedIn, wyrles, locale))
        return *names;
    if (account.usedIn.size() == 1)
        return connectedAppText("Used in 1 wyrle");
    return connectedAppText("Used in ") + QString::number(account.usedIn.size()) + connectedAppText(" wyrles");
}

QString accountStatusText(const ConnectedApp &account)
{
    if (account.isConnected())
        return connectedAppText("Connected");
    return account.connectedWithToken ? connectedAppText("Token refused") : connectedAppText("Signed out");
}

QString accountSignInTitle(const ConnectedApp &account)
{
    return account.connectedWithToken ? connectedAppText("Replace Token") : connectedAppText("Sign In Again");
}

QString accountCanUse(const AppMetadata &app, const ConnectedApp &account)
{
    // A Figma account signed in through the browser reaches just the files the user picks; with a
    // token it gets the app's general description, like other apps.
    return isFigma(app) && !account.connectedWithToken ? connectedAppText("Files you choose") : app.gives;
}

std::optional<QString> accountStatusFooter(const AppMetadata &app, const ConnectedApp &account)
{
    if (account.isConnected())
        return std::nullopt;
    const QString &n = app.name;
    // Shared ending of both footers, built once so that the token and the sign-in wording state
    // the same consequence.
    const QString until =
        connectedAppText("Agents in the wyrles that use it have no ") + n + connectedAppText(" until then.");
    if (account.connectedWithToken) {
        return n + connectedAppText(" refused this account's token. Paste a new token from the same ") + n
            + connectedAppText(" account. ") + until;
    }
    return connectedAppText("Sign in as this account. ") + until;
}

QString figmaDisconnectNote(const AppMetadata &app, const ConnectedApp &account)
{
    if (!isFigma(app))
        return {};
    if (account.connectedWithToken)
        return connectedAppText(" Quorell deletes its copy of the token; revoke the token in ") + app.name
            + connectedAppText(" too.");
    return connectedAppText(" Quorell deletes its tokens; you can also remove Quorell from your connected apps in ")
        + app.name + connectedAppText("'s settings.");
}

QString disconnectConfirmationTitle(const ConnectedApp &account)
{
    return connectedAppText("Disconnect ") + account.accountLabel() + QStringLiteral("?");
}

QString disconnectConfirmationMessage(const AppMetadata &app, const ConnectedApp &account, const QList<Wyrle> &wyrles,
    const QLocale &locale)
{
    // Joined without a separator: the note brings its own leading blank, and for other apps it is
    // empty and leaves the impact text unchanged.
    return accountUsageImpact(app.name, account.usedIn, wyrles, locale) + figmaDisconnectNote(app, account);
}

} // namespace quorell
