#pragma once

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct Wyrle;
struct WyrleProviderAccount;

// The one-sentence texts of the connection screens: who uses an AI
// connection, an app account or an MCP server, and what stops when it goes.
// Pure functions of their records.

// "A", "A and B", "A, B and C": never a comma before the final "and".
QString joinNamesWithAnd(const QStringList &names);

// The status line under an AI connection on a wyrle's connections page.
QString usageLine(const WyrleProviderAccount &account);
// Why the account's key does not work; absent when it does.
std::optional<QString> keyProblemText(const WyrleProviderAccount &account);
// The confirmation before the AI connection is turned off in the wyrle.
QString turnOffWarning(const WyrleProviderAccount &account);

// The names of the wyrles usedIn names, sorted in the standard text order
// and joined as the locale lists them; absent when a wyrle is not among
// wyrles, so that the list would be incomplete.
std::optional<QString> wyrleNameList(const QStringList &usedIn, const QList<Wyrle> &wyrles,
    const QLocale &locale = QLocale());
// What disconnecting an account of appName ("Slack") does.
QString accountUsageImpact(const QString &appName, const QStringList &usedIn, const QList<Wyrle> &wyrles,
    const QLocale &locale = QLocale());
// What removing an MCP server does.
QString serverUsageImpact(const QStringList &usedIn, const QList<Wyrle> &wyrles, const QLocale &locale = QLocale());

} // namespace quorell
