#pragma once

#include "models/connectedapps/AppMetadata.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

enum class WyrleType;
struct ClaudeToolsAllowance;
struct ConnectedAccountChoice;
struct WyrleAppBinding;
struct WyrleProviderAccount;

// The words of a wyrle's Connections page and its rows: pure functions of
// their records.

// An account by its login when it has one, else its display name, " · " and
// the last four characters of its id.
QString wyrleAppAccountName(const WyrleAppBinding &binding);
QString wyrleAppAccountName(const ConnectedAccountChoice &choice);

// The catalogue with the bound apps first, each group by name in code point
// order (capitals before lower case).
QList<AppMetadata> orderedWyrleApps(const std::function<bool(const QString &appId)> &isBound);

// "MCP Servers" and "Workspace MCP Keys" values: "" while unknown.
QString wyrleServersOnText(std::optional<int> serversOn);
QString wyrleKeyCountText(std::optional<int> keyCount);

QString aiConnectionsFooterText(const QString &wyrleName, bool keptFromBefore);
QString appsFooterText(const QString &wyrleName, bool keptFromBefore, WyrleType type);
QString mcpSectionFooterText(const QString &wyrleName);

// A Claude agent connection, whatever the case of its provider.
bool isClaudeAgentProvider(const QString &provider);

// The line under an AI connection: its key problem when it has one (then
// isProblem), else who uses it, with the Claude tools summary while a
// Claude agent connection is on and its allowance known.
struct AIConnectionSubtitle
{
    QString text{};
    bool isProblem = false;
};
AIConnectionSubtitle aiConnectionSubtitle(const WyrleProviderAccount &account,
    const std::optional<ClaudeToolsAllowance> &claudeTools);
// "Enter Key…" when a key must be entered, else "Replace Key…".
QString aiConnectionKeyButtonText(const WyrleProviderAccount &account);
QString aiConnectionKeyButtonAccessibleName(const WyrleProviderAccount &account);
QString aiConnectionTurnOffTitle(const WyrleProviderAccount &account, const QString &wyrleName);

// The words of an app row whose account needs attention, connected with a
// token or through a sign-in.
struct WyrleAppAttentionTexts
{
    QString quietLine{};
    QString dotLabel{};
    QString buttonText{};
    QString buttonAccessibleName{};
};
WyrleAppAttentionTexts wyrleAppAttentionTexts(const AppMetadata &app, const QString &accountName, bool withToken);

} // namespace quorell
