/*
 * Pins the exact strings and enum values that the analytics vocabulary gives for entry points,
 * feature actions, workspace pages, settings panes, chat turns and provider setups. Nearly all the
 * tests walk a table of inputs and expected results, and the raw() helpers turn enums into text so
 * that a row can hold its expectation as a literal. Some lookups ignore letter case and others
 * depend on it, so rows with unusual capitals are not typing slips. The tests share no state and
 * can run in any order.
 */
#include "models/navigation/SettingsPane.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsSurface.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "services/analytics/FeatureAction.h"
#include "services/analytics/ProviderSetupVocabulary.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Gives a std::string because EXPECT_EQ then compares it by content with a const char * and prints
// both texts on a mismatch.
template <typename E>
std::string raw(E value)
{
    return QString(json::rawValue(value)).toStdString();
}

// For an optional surface this non-template overload wins over the template. The inner call passes
// a plain AnalyticsSurface, which matches the template exactly, so it does not recurse. An empty
// optional reads as "none", so one table column can cover pages with and without a surface.
std::string raw(std::optional<AnalyticsSurface> surface)
{
    return surface ? raw(*surface) : std::string("none");
}

} // namespace

TEST(AnalyticsVocabulary, TextConvertsBackOnlyFromTheExactRawString)
{
    EXPECT_EQ(json::fromRawValue<AnalyticsEntryPoint>(u"sidebar"), AnalyticsEntryPoint::sidebar);
    // Matching is case-sensitive: a capital S gives no value instead of falling back to sidebar.
    EXPECT_EQ(json::fromRawValue<AnalyticsEntryPoint>(u"Sidebar"), std::nullopt);
    // Enumerator and string can differ. Both "inline" here and "auto" in the last check are C++
    // keywords, so the enumerators need other names while the strings stay as they are.
    EXPECT_EQ(json::fromRawValue<AnalyticsEntryPoint>(u"inline"), AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(json::fromRawValue<AnalyticsFailureCategory>(u"not_ready"), AnalyticsFailureCategory::notReady);
    EXPECT_EQ(json::fromRawValue<AnalyticsFailureCategory>(u"none"), std::nullopt) << "none is no category";
    EXPECT_EQ(json::fromRawValue<TurnRoute>(u"byok_cloud"), TurnRoute::byokCloud);
    EXPECT_EQ(json::fromRawValue<ProviderSetupAction>(u"manual_check"), ProviderSetupAction::manualCheck);
    EXPECT_EQ(json::fromRawValue<ProviderSetupOrigin>(u"passive_offer"), ProviderSetupOrigin::passiveOffer);
    EXPECT_EQ(raw(ProviderSetupConnection::automatic), "auto");
}

TEST(AnalyticsVocabulary, FeatureActionsNameTheirFeatureAndAction)
{
    struct Case
    {
        FeatureAction action;
        const char *feature;
        const char *actionName;
        bool oneShot;
    };
    // An action splits into feature and action text: threadCopyMarkdown gives "thread" and
    // "copy_markdown". The one-shot flag does not follow from the feature, nor from a pair of
    // actions: local_agent_on is not one-shot, local_agent_off is.
    const Case cases[] = {
        {FeatureAction::threadCreate, "thread", "create", false},
        {FeatureAction::threadCopyMarkdown, "thread", "copy_markdown", true},
        {FeatureAction::threadSearch, "thread", "search", true},
        {FeatureAction::threadStop, "thread", "stop", true},
        {FeatureAction::wyrleCreate, "wyrle", "create", false},
        {FeatureAction::tasksPinToday, "tasks", "pin_today", false},
        {FeatureAction::peopleRevokeInvite, "people", "revoke_invite", false},
        {FeatureAction::assetsSendTo, "assets", "send_to", false},
        {FeatureAction::automationsRevokeEncryption, "automations", "revoke_encryption", false},
        {FeatureAction::proposalsRequestChanges, "proposals", "request_changes", false},
        {FeatureAction::activityOpenItem, "activity", "open_item", true},
        {FeatureAction::settingsSignOut, "settings", "sign_out", true},
        {FeatureAction::settingsDeleteAccount, "settings", "delete_account", true},
        {FeatureAction::settingsLocalAgentOn, "settings", "local_agent_on", false},
        {FeatureAction::settingsLocalAgentOff, "settings", "local_agent_off", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.actionName);
        EXPECT_EQ(featureName(c.action), QLatin1String(c.feature));
        EXPECT_EQ(actionName(c.action), QLatin1String(c.actionName));
        EXPECT_EQ(isOneShot(c.action), c.oneShot);
    }
    // Sweeps the whole range to catch a one-shot action that has no row above. The cast relies on
    // the enumerators running from 0 without gaps and on settingsLocalAgentOff being the last; an
    // action added after it would not be counted.
    int oneShots = 0;
    for (int i = 0; i <= int(FeatureAction::settingsLocalAgentOff); ++i)
        oneShots += isOneShot(FeatureAction(i)) ? 1 : 0;
    // Equals the number of rows marked true above, so a new one-shot action needs a row there and
    // a higher count here.
    EXPECT_EQ(oneShots, 7);
}

TEST(AnalyticsVocabulary, SurfaceOfAWorkspacePageByItsKind)
{
    const QString w = QStringLiteral("w1");
    // Several pages may share one surface: budget and usage both give "settings_usage", terms and
    // privacy both give "settings_about". The settings page itself expects "none", meaning no
    // surface.
    const std::pair<WorkspaceTabType, const char *> cases[] = {
        {WorkspaceTabType::thread(Thread{}), "thread"},
        {WorkspaceTabType::draftThread(w), "new_thread"},
        {WorkspaceTabType::addRole(w), "agent_form"},
        {WorkspaceTabType::editRole(QStringLiteral("r1")), "agent_form"},
        {WorkspaceTabType::memoryList(w), "memory"},
        {WorkspaceTabType::wyrleSettings(w), "wyrle_settings"},
        {WorkspaceTabType::hub(w), "overview"},
        {WorkspaceTabType::assets(w), "assets"},
        {WorkspaceTabType::tasks(w), "tasks"},
        {WorkspaceTabType::wyrleAgents(w), "agents"},
        {WorkspaceTabType::wyrlePeople(w), "people"},
        {WorkspaceTabType::profile(), "settings_account"},
        {WorkspaceTabType::settings(), "none"},
        {WorkspaceTabType::providerKeys(), "settings_ai_connections"},
        {WorkspaceTabType::budget(), "settings_usage"},
        // The wyrle's connections page, not the settings pane.
        {WorkspaceTabType::connectedApps(), "connections"},
        {WorkspaceTabType::usage(), "settings_usage"},
        {WorkspaceTabType::scheduledTasks(), "automations"},
        {WorkspaceTabType::learningAndSkills(), "settings_learning"},
        {WorkspaceTabType::localCodeFiles(), "settings_this_mac"},
        {WorkspaceTabType::fileAccess(), "settings_this_mac"},
        {WorkspaceTabType::terms(), "settings_about"},
        {WorkspaceTabType::privacy(), "settings_about"},
        {WorkspaceTabType::activity(), "activity"},
    };
    for (const auto &[tab, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(raw(surfaceForTab(tab)), expected);
    }
}

TEST(AnalyticsVocabulary, SurfaceOfEverySettingsPane)
{
    // A pane and a workspace page of the same name can report different surfaces: connectedApps is
    // "settings_connected_apps" here but "connections" as a page.
    const std::pair<SettingsPane, const char *> cases[] = {
        {SettingsPane::aiConnections, "settings_ai_connections"},
        {SettingsPane::connectedApps, "settings_connected_apps"},
        {SettingsPane::learning, "settings_learning"},
        {SettingsPane::usage, "settings_usage"},
        {SettingsPane::thisMac, "settings_this_mac"},
        {SettingsPane::appearance, "settings_appearance"},
        {SettingsPane::notifications, "settings_notifications"},
        {SettingsPane::account, "settings_account"},
        {SettingsPane::about, "settings_about"},
    };
    // Each expected string occurs once in the table, so a mismatch identifies its row without a
    // trace.
    for (const auto &[pane, expected] : cases)
        EXPECT_EQ(raw(surfaceForSettingsPane(pane)), expected);
}

TEST(AnalyticsVocabulary, TurnRouteByProvider)
{
    struct Case
    {
        // Absent and empty are separate inputs, and both must end in unknown.
        std::optional<QString> provider;
        // When true, claude_agent and anthropic become unknown, while openclaw keeps its own
        // route.
        bool threadHasClaude;
        TurnRoute expected;
    };
    // Letter case is ignored: "CLAUDE_AGENT" gives localAgent just as the lower-case name would. A
    // name without a route of its own, such as "ollama", gives unknown and is not counted as
    // byokCloud.
    const Case cases[] = {
        {QStringLiteral("Hermes"), false, TurnRoute::hermes},
        {QStringLiteral("openclaw"), true, TurnRoute::openclaw},
        {QStringLiteral("CLAUDE_AGENT"), false, TurnRoute::localAgent},
        {QStringLiteral("claude_agent"), true, TurnRoute::unknown},
        {QStringLiteral("openai_compatible"), false, TurnRoute::openaiCompatible},
        {QStringLiteral("anthropic"), true, TurnRoute::unknown},
        {QStringLiteral("anthropic"), false, TurnRoute::byokCloud},
        {QStringLiteral("OpenRouter"), false, TurnRoute::byokCloud},
        {QStringLiteral("ollama"), false, TurnRoute::unknown},
        {QString(), false, TurnRoute::unknown},
        {std::nullopt, false, TurnRoute::unknown},
    };
    for (const Case &c : cases) {
        // The placeholder keeps a missing provider apart from an empty one in the failure output.
        SCOPED_TRACE(c.provider.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(turnRoute(c.provider, c.threadHasClaude), c.expected);
    }
}

TEST(AnalyticsVocabulary, SelectedConnectionOfTheForm)
{
    struct Case
    {
        const char *provider;
        // For hermes this is trimmed and lower-cased before matching, so " Direct\n" gives
        // "direct". Empty text or an unmatched word such as "relay" falls back to "auto".
        const char *transport;
        // Decides the result for openclaw: blank or white space gives "base_url", other text gives
        // "gateway". For hermes a filled gateway changes nothing.
        const char *gateway;
        const char *expected;
    };
    // The provider must match exactly here: "Hermes" is "not_applicable", although turnRoute()
    // accepts that spelling.
    const Case cases[] = {
        {"hermes", " Direct\n", "", "direct"},
        {"hermes", "LOCAL_AGENT", "", "local_agent"},
        {"hermes", "auto", "", "auto"},
        {"hermes", "relay", "", "auto"},
        {"hermes", "", "https://gw", "auto"},
        {"openclaw", "", "  \n", "base_url"},
        {"openclaw", "", " wss://gw.example ", "gateway"},
        {"Hermes", "direct", "", "not_applicable"},
        {"openai", "direct", "https://gw", "not_applicable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " / " + c.transport);
        EXPECT_EQ(raw(selectedConnection(QString::fromUtf8(c.provider), QString::fromUtf8(c.transport),
                      QString::fromUtf8(c.gateway))),
            c.expected);
    }
}

TEST(AnalyticsVocabulary, ResolvedRouteAndRelayState)
{
    const TextMap noDetails;
    const TextMap viaAgent{{QStringLiteral("agent_id"), QStringLiteral("a1")}};
    // The key is present but its value is empty, which must count as having no agent.
    const TextMap emptyAgent{{QStringLiteral("agent_id"), QString()}};
    const TextMap gateway{{QStringLiteral("gateway_url"), QStringLiteral("wss://gw")}};
    const TextMap plain{{QStringLiteral("base_url"), QStringLiteral("http://127.0.0.1:11434")}};
    struct Case
    {
        const char *name;
        QString provider;
        // No configuration differs from one without a gateway: with status invalid and no agent,
        // the first leaves the route unknown, while the plain one gives "direct".
        std::optional<TextMap> configuration;
        std::optional<QString> status;
        TextMap details;
        const char *route;
        const char *relay;
    };
    const QString healthy = QStringLiteral("healthy");
    const QString disconnected = QStringLiteral("disconnected");
    const QString invalid = QStringLiteral("invalid");
    // Earlier conditions hide later ones. A missing status leaves the route unknown even with an
    // agent id. The hosted provider anthropic gives "cloud" whatever its gateway and agent say,
    // and claude_agent goes by status alone. For the others a non-empty agent id means "connected"
    // even when the status is disconnected; the configuration then picks the route, so gateway_url
    // gives "gateway" and base_url gives "mac_relay". Without an agent, healthy means "direct".
    // "OpenAI" also lands there because hosted names are matched with their case.
    const Case cases[] = {
        {"no status, hosted", QStringLiteral("openai"), std::nullopt, std::nullopt, noDetails, "unknown",
            "not_applicable"},
        {"no status, local", QStringLiteral("hermes"), std::nullopt, std::nullopt, viaAgent, "unknown", "unknown"},
        {"no status, claude", QStringLiteral("claude_agent"), std::nullopt, std::nullopt, noDetails, "unknown",
            "unknown"},
        {"hosted, any status", QStringLiteral("anthropic"), gateway, invalid, viaAgent, "cloud", "not_applicable"},
        {"claude healthy", QStringLiteral("claude_agent"), std::nullopt, healthy, noDetails, "mac_relay", "connected"},
        {"claude disconnected", QStringLiteral("claude_agent"), std::nullopt, disconnected, noDetails, "unknown",
            "offline"},
        {"claude other", QStringLiteral("claude_agent"), std::nullopt, invalid, viaAgent, "unknown", "unknown"},
        {"agent, no config, openclaw", QStringLiteral("openclaw"), std::nullopt, invalid, viaAgent, "unknown",
            "connected"},
        {"agent, no config, hermes", QStringLiteral("hermes"), std::nullopt, disconnected, viaAgent, "mac_relay",
            "connected"},
        {"agent, gateway config", QStringLiteral("openclaw"), gateway, healthy, viaAgent, "gateway", "connected"},
        {"agent, plain config", QStringLiteral("openclaw"), plain, healthy, viaAgent, "mac_relay", "connected"},
        {"empty agent id, disconnected", QStringLiteral("hermes"), plain, disconnected, emptyAgent, "unknown",
            "offline"},
        {"direct healthy", QStringLiteral("openai_compatible"), std::nullopt, healthy, noDetails, "direct",
            "not_applicable"},
        {"other, no config", QStringLiteral("openai_compatible"), std::nullopt, invalid, noDetails, "unknown",
            "unknown"},
        {"other, gateway config", QStringLiteral("openclaw"), gateway, invalid, noDetails, "unknown", "unknown"},
        {"other, plain config", QStringLiteral("openclaw"), plain, invalid, noDetails, "direct", "not_applicable"},
        {"case matters", QStringLiteral("OpenAI"), std::nullopt, healthy, noDetails, "direct", "not_applicable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The names bind by position, route first and relay state second, so the order must follow
        // the returned type.
        const auto [route, relay] = resolveProviderSetupRoute(c.provider, c.configuration, c.status, c.details);
        EXPECT_EQ(raw(route), c.route);
        EXPECT_EQ(raw(relay), c.relay);
    }
}
