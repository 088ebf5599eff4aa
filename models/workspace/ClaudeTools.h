#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// What the Claude connection of one provider account may do in one wyrle.
// The read and the change of the allowance both answer with it.
struct ClaudeToolsAllowance
{
    // The folders on for Claude here; with none, it has no file or command tools.
    QList<ClaudeFolder> folders{};
    // Whether threads may turn on Don't Ask.
    bool dontAsk = false;
    // Xcode and the simulators (xcodebuild and xcrun still ask).
    bool developerTools = false;
    // Hosts that sandboxed commands under Don't Ask may reach; "*.domain"
    // covers the subdomains, not the domain itself.
    QStringList networkHosts{};

    static ClaudeToolsAllowance fromJson(const json::Reader &r);

    // Nothing allowed: what callers use when the wyrle has no allowance (404).
    static const ClaudeToolsAllowance &none();

    // The line a connection row adds after its name: " · 2 folders · Don’t
    // Ask offered", or that nothing may be used without a folder.
    QString summary() const;

    bool operator==(const ClaudeToolsAllowance &) const = default;
};

// The allowance a change asks for; the last two are left out when absent.
struct ClaudeToolsChange
{
    QList<ClaudeFolder> folders{};
    bool dontAsk = false;
    std::optional<bool> developerTools{};
    std::optional<QStringList> networkHosts{};

    QJsonObject toJson() const;

    bool operator==(const ClaudeToolsChange &) const = default;
};

// The folders of the Mac that Claude runs on, from that Mac's own settings.
struct ClaudeMacFolders
{
    QList<ClaudeFolder> folders{};

    static ClaudeMacFolders fromJson(const json::Reader &r);

    bool operator==(const ClaudeMacFolders &) const = default;
};

// A thread of the wyrle with Don't Ask on. Identified by `threadId`.
struct ClaudeDontAskThread
{
    QString threadId{};
    std::optional<QString> title{};
    bool archived = false;

    static ClaudeDontAskThread fromJson(const json::Reader &r);

    bool operator==(const ClaudeDontAskThread &) const = default;
};

struct ClaudeDontAskThreads
{
    QList<ClaudeDontAskThread> threads{};

    static ClaudeDontAskThreads fromJson(const json::Reader &r);

    bool operator==(const ClaudeDontAskThreads &) const = default;
};

// A permission granted for good (Always Allow on an approval). Identified by
// `id`. `kind` "command" allows a command; any other word, editing files.
struct ClaudeStandingPermission
{
    QString id{};
    QString kind{};
    QString folderId{};
    std::optional<QString> command{};

    static ClaudeStandingPermission fromJson(const json::Reader &r);

    bool operator==(const ClaudeStandingPermission &) const = default;
};

struct ClaudeStandingPermissions
{
    QList<ClaudeStandingPermission> permissions{};

    static ClaudeStandingPermissions fromJson(const json::Reader &r);

    bool operator==(const ClaudeStandingPermissions &) const = default;
};

} // namespace quorell
