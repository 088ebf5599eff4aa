#pragma once

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct AppMetadata;
struct ConnectedApp;
struct Wyrle;

// What the connected-app rows, the accounts page and the account detail
// say about accounts. Pure functions of the records; "broken" is any status
// other than "connected".

// A status dot: the error colour when broken, the tertiary text colour
// otherwise; its label is what assistive tools and the tooltip read.
struct ConnectedAppDot
{
    bool broken = false;
    QString label{};
    bool operator==(const ConnectedAppDot &) const = default;
};

// The accounts that are not "connected".
int brokenAccountCount(const QList<ConnectedApp> &accounts);
// Every broken account was connected with a token (true with none broken).
bool allBrokenUseTokens(const QList<ConnectedApp> &accounts);
// The row's summary of an app's accounts: a lone healthy account's
// non-empty external login, the count, or how many need the user.
QString appRowQuietLine(const QList<ConnectedApp> &accounts);
ConnectedAppDot appRowDot(const QList<ConnectedApp> &accounts);
ConnectedAppDot accountDot(const ConnectedApp &account);
// The line under an account on its app's page: what it needs, or where it
// is used.
QString accountLine(const ConnectedApp &account, const QList<Wyrle> &wyrles, const QLocale &locale = QLocale());

// The account detail's texts. `app` is the account's app.
QString accountStatusText(const ConnectedApp &account);
// "Replace Token" or "Sign In Again".
QString accountSignInTitle(const ConnectedApp &account);
QString accountCanUse(const AppMetadata &app, const ConnectedApp &account);
// None while the account is connected.
std::optional<QString> accountStatusFooter(const AppMetadata &app, const ConnectedApp &account);
// What Figma keeps after a disconnect, with a leading blank; empty for
// every other app.
QString figmaDisconnectNote(const AppMetadata &app, const ConnectedApp &account);
QString disconnectConfirmationTitle(const ConnectedApp &account);
QString disconnectConfirmationMessage(const AppMetadata &app, const ConnectedApp &account, const QList<Wyrle> &wyrles,
    const QLocale &locale = QLocale());

} // namespace quorell
