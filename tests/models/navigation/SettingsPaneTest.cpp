// The settings pane a workspace page stands for: only the person's own pages
// have one; the generic settings page, automations and wyrle pages do not.

#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"

#include <gtest/gtest.h>

using namespace quorell;

// The table is written by hand, so a new tab kind is not covered until it gets a row here.
TEST(SettingsPane, PaneOfEveryTabKind)
{
    using T = WorkspaceTabType;
    using P = SettingsPane;
    const QString w = QStringLiteral("w");
    // Several kinds can share a pane: budget and usage both give usage, local code files and file
    // access give thisMac, terms and privacy give about. A pane therefore does not lead back to a
    // single tab. No row gives appearance or notifications.
    const std::pair<WorkspaceTabType, std::optional<SettingsPane>> cases[] = {
        {T::thread(Thread{}), std::nullopt},
        {T::draftThread(w), std::nullopt},
        {T::addRole(w), std::nullopt},
        {T::editRole(QStringLiteral("r")), std::nullopt},
        {T::memoryList(w), std::nullopt},
        {T::wyrleSettings(w), std::nullopt},
        {T::hub(w), std::nullopt},
        {T::assets(w), std::nullopt},
        {T::tasks(w), std::nullopt},
        {T::wyrleAgents(w), std::nullopt},
        {T::wyrlePeople(w), std::nullopt},
        {T::profile(), P::account},
        {T::settings(), std::nullopt},
        {T::providerKeys(), P::aiConnections},
        {T::budget(), P::usage},
        {T::connectedApps(), P::connectedApps},
        {T::usage(), P::usage},
        {T::scheduledTasks(), std::nullopt},
        {T::learningAndSkills(), P::learning},
        {T::localCodeFiles(), P::thisMac},
        {T::fileAccess(), P::thisMac},
        {T::terms(), P::about},
        {T::privacy(), P::about},
        {T::activity(), std::nullopt},
    };
    for (const auto &[tab, expected] : cases) {
        // The rows have no name, so a failure is identified by the number of the tab kind.
        SCOPED_TRACE(static_cast<int>(tab.kind()));
        EXPECT_EQ(settingsPane(tab), expected);
    }
}

TEST(SettingsPane, RawValuesAreExactAndInTheWindowsOrder)
{
    QStringList raw;
    for (const auto &entry : rawValues(SettingsPane{}))
        raw.append(QString::fromUtf8(entry.raw));
    // Comparing whole lists makes a swapped, renamed, added or removed pane fail.
    EXPECT_EQ(raw,
        (QStringList{QStringLiteral("aiConnections"), QStringLiteral("connectedApps"), QStringLiteral("learning"),
            QStringLiteral("usage"), QStringLiteral("thisMac"), QStringLiteral("appearance"),
            QStringLiteral("notifications"), QStringLiteral("account"), QStringLiteral("about")}));
    EXPECT_EQ(json::fromRawValue<SettingsPane>(QStringLiteral("thisMac")), SettingsPane::thisMac);
    // Parsing does no clean-up: different case, an underscore, an empty text and a trailing space
    // each give no pane.
    for (const char *other : {"ThisMac", "this_mac", "", "thisMac "})
        EXPECT_FALSE(json::fromRawValue<SettingsPane>(QString::fromUtf8(other))) << other;
}
