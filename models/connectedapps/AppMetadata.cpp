/*
 * Holds the fixed list of apps and derives an order from it for a given set of accounts. The
 * accounts' provider slugs go into a set, and a copy of the catalog is sorted by membership in it,
 * so the shared list keeps its own order. An account whose provider matches no row has no effect.
 */
#include "models/connectedapps/AppMetadata.h"

#include "models/connectedapps/ConnectedApp.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

// Built on the first call and kept until the program ends, so the reference stays valid. Each id
// must equal the provider slug of its accounts exactly, or orderedApps() will not count them.
const QList<AppMetadata> &AppMetadata::catalog()
{
    // The Google row's slug is "google_drive" while its name is "Google Workspace".
    static const QList<AppMetadata> apps{
        {QStringLiteral("github"), QStringLiteral("GitHub"), QStringLiteral("Repositories, pull requests, code"),
            QStringLiteral("app_github")},
        {QStringLiteral("linear"), QStringLiteral("Linear"), QStringLiteral("Issues assigned to you"),
            QStringLiteral("app_linear")},
        {QStringLiteral("notion"), QStringLiteral("Notion"), QStringLiteral("Pages you choose"),
            QStringLiteral("app_notion")},
        {QStringLiteral("google_drive"), QStringLiteral("Google Workspace"),
            QStringLiteral("Drive, Docs, Sheets, Slides"), QStringLiteral("app_google_workspace")},
        {QStringLiteral("firebase"), QStringLiteral("Firebase"), QStringLiteral("Projects, apps, hosting"),
            QStringLiteral("app_firebase")},
        {QStringLiteral("search_console"), QStringLiteral("Search Console"), QStringLiteral("Queries, pages, insights"),
            QStringLiteral("app_search_console")},
        {QStringLiteral("slack"), QStringLiteral("Slack"), QStringLiteral("Channels you choose"),
            QStringLiteral("app_slack")},
        {QStringLiteral("figma"), QStringLiteral("Figma"), QStringLiteral("Files and projects you choose"),
            QStringLiteral("app_figma")},
    };
    return apps;
}

QList<AppMetadata> orderedApps(const QList<ConnectedApp> &accounts)
{
    QSet<QString> providers;
    for (const ConnectedApp &account : accounts)
        providers.insert(account.provider);
    QList<AppMetadata> apps = AppMetadata::catalog();
    // Accounts at slack and figma give Figma, Slack, then Firebase, GitHub, Google Workspace,
    // Linear, Notion, Search Console.
    std::sort(apps.begin(), apps.end(), [&providers](const AppMetadata &a, const AppMetadata &b) {
        const bool aHas = providers.contains(a.id);
        const bool bHas = providers.contains(b.id);
        if (aHas != bHas)
            return aHas;
        // std::sort is not stable, but the catalog's names are all different, so the order is
        // still fixed.
        return a.name < b.name;
    });
    return apps;
}

} // namespace quorell
