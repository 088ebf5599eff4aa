/*
 * Reads the records about Claude's permissions from JSON, writes the requested change back, and
 * words an allowance for display. Each fromJson names the keys it requires and those that may be
 * missing, and the list records unwrap an object that holds the list under one key. Only
 * ClaudeToolsChange is written.
 */
#include "models/workspace/ClaudeTools.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

ClaudeToolsAllowance ClaudeToolsAllowance::fromJson(const json::Reader &r)
{
    // The last two keys may be missing and then fall back to the narrowest setting: no developer
    // tools and no hosts.
    return ClaudeToolsAllowance{
        .folders = r.required<QList<ClaudeFolder>>("folders"),
        .dontAsk = r.required<bool>("dont_ask"),
        .developerTools = r.valueOr<bool>("developer_tools", false),
        .networkHosts = r.valueOr<QStringList>("network_hosts", {}),
    };
}

const ClaudeToolsAllowance &ClaudeToolsAllowance::none()
{
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid
    // while the program runs.
    static const ClaudeToolsAllowance nothingAllowed{};
    return nothingAllowed;
}

QString ClaudeToolsAllowance::summary() const
{
    // Checked before dontAsk, so an allowance without folders does not mention Don’t Ask even when
    // it is on.
    if (folders.isEmpty())
        return QString::fromUtf8(" · no folders, so no file or command tools");
    QString text =
        folders.size() == 1 ? QString::fromUtf8(" · 1 folder") : QString::fromUtf8(" · %1 folders").arg(folders.size());
    if (dontAsk)
        text += QString::fromUtf8(" · Don’t Ask offered");
    return text;
}

QJsonObject ClaudeToolsChange::toJson() const
{
    json::Writer w;
    w.always("folders", folders);
    w.always("dont_ask", dontAsk);
    // Absent means an empty optional, which differs from one that holds false or an empty list.
    w.whenPresent("developer_tools", developerTools);
    w.whenPresent("network_hosts", networkHosts);
    return w.object();
}

ClaudeMacFolders ClaudeMacFolders::fromJson(const json::Reader &r)
{
    return ClaudeMacFolders{.folders = r.required<QList<ClaudeFolder>>("folders")};
}

ClaudeDontAskThread ClaudeDontAskThread::fromJson(const json::Reader &r)
{
    return ClaudeDontAskThread{
        .threadId = r.required<QString>("thread_id"),
        .title = r.optional<QString>("title"),
        .archived = r.required<bool>("archived"),
    };
}

ClaudeDontAskThreads ClaudeDontAskThreads::fromJson(const json::Reader &r)
{
    return ClaudeDontAskThreads{.threads = r.required<QList<ClaudeDontAskThread>>("threads")};
}

ClaudeStandingPermission ClaudeStandingPermission::fromJson(const json::Reader &r)
{
    return ClaudeStandingPermission{
        .id = r.required<QString>("id"),
        .kind = r.required<QString>("kind"),
        .folderId = r.required<QString>("folder_id"),
        .command = r.optional<QString>("command"),
    };
}

ClaudeStandingPermissions ClaudeStandingPermissions::fromJson(const json::Reader &r)
{
    return ClaudeStandingPermissions{.permissions = r.required<QList<ClaudeStandingPermission>>("permissions")};
}

} // namespace quorell
