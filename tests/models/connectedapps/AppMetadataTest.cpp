// The catalog of connectable apps and the order the connected apps pane
// lists it in.

#include "models/connectedapps/AppMetadata.h"

#include "models/connectedapps/ConnectedApp.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

QStringList appMetadataNames(const QList<AppMetadata> &apps)
{
    QStringList names;
    // Names alone are enough to check an order, and they keep a failed comparison short.
    for (const AppMetadata &app : apps)
        names.append(app.name);
    return names;
}

ConnectedApp appMetadataAccount(const char *provider, const char *status)
{
    // The id is built from the provider alone, so two accounts of one provider made here share it.
    // Fields not named keep their defaults.
    return ConnectedApp{.id = u8("a-") + u8(provider), .provider = u8(provider), .status = u8(status)};
}

} // namespace

TEST(AppMetadata, CatalogHoldsTheEightAppsInTheirOrder)
{
    const QList<AppMetadata> &catalog = AppMetadata::catalog();
    QStringList ids;
    for (const AppMetadata &app : catalog)
        ids.append(app.id);
    // This is the catalog's own order, which is not alphabetical; sorting by name happens in
    // orderedApps.
    EXPECT_EQ(ids,
        (QStringList{u8("github"), u8("linear"), u8("notion"), u8("google_drive"), u8("firebase"), u8("search_console"),
            u8("slack"), u8("figma")}));
    // The one entry whose id and name differ clearly: google_drive is shown as Google Workspace.
    // The whole record is compared, so a change to any of its texts shows up here.
    EXPECT_EQ(catalog.at(3),
        (AppMetadata{u8("google_drive"), u8("Google Workspace"), u8("Drive, Docs, Sheets, Slides"),
            u8("app_google_workspace")}));
    EXPECT_EQ(catalog.at(7).gives, u8("Files and projects you choose"));
}

TEST(AppMetadata, OrderedAppsPutsAppsWithAccountsFirstThenByName)
{
    // Each row lists all eight apps, as apps without an account are still shown. Names are sorted
    // within both groups: in the second row slack comes first among the accounts, yet GitHub
    // leads. In the third, Google Workspace moves to the front through its id google_drive, and
    // dropbox, which is not in the catalog, leaves the count at eight.
    const struct
    {
        const char *name;
        QList<ConnectedApp> accounts;
        QStringList order;
    } cases[] = {
        {"no accounts", {},
            {u8("Figma"), u8("Firebase"), u8("GitHub"), u8("Google Workspace"), u8("Linear"), u8("Notion"),
                u8("Search Console"), u8("Slack")}},
        // Any status counts, and several accounts of one app count once.
        {"slack signed out, github twice",
            {appMetadataAccount("slack", "signed_out"), appMetadataAccount("github", "connected"),
                appMetadataAccount("github", "connected")},
            {u8("GitHub"), u8("Slack"), u8("Figma"), u8("Firebase"), u8("Google Workspace"), u8("Linear"), u8("Notion"),
                u8("Search Console")}},
        // The slug, not the name, ties an account to its app; an unknown one adds no row.
        {"google by slug, unknown provider",
            {appMetadataAccount("google_drive", "connected"), appMetadataAccount("dropbox", "connected")},
            {u8("Google Workspace"), u8("Figma"), u8("Firebase"), u8("GitHub"), u8("Linear"), u8("Notion"),
                u8("Search Console"), u8("Slack")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(appMetadataNames(orderedApps(c.accounts)), c.order) << c.name;
}
