/*
 * Builds a page model on a backend whose answers the test controls. Reads are answered from the
 * harness's own fields at the time of the call, so a test sets those before it shows or reloads
 * the page. Changes, removals and don't-ask turn-offs stay open until the test finishes or fails
 * them. Accepting a change also writes it back to the fields, so later reads agree with it.
 */
#pragma once

#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/connections/ClaudeToolsFixture.h"
#include "viewmodels/claude/WyrleClaudeToolsPageModel.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

// A wyrle's Claude tools page over the deferred backend, whose reads answer
// at once with what the test set; changes wait for the test unless it says.
struct WyrleClaudeToolsPageHarness
{
    // The replies and the observer capture this, so the harness must stay where it was built: a
    // copy or a moved one would still be served from the old object.
    WyrleClaudeToolsPageHarness()
    {
        backend->allowanceReads.autoReply = [this](const QString &) { return std::optional(allowance); };
        backend->macFolderReads.autoReply = [this](const QString &) -> std::optional<ClaudeMacFolders> {
            return ClaudeMacFolders{macFolders};
        };
        backend->threadReads.autoReply = [this](const QString &) {
            return std::optional(ClaudeDontAskThreads{threads});
        };
        backend->alwaysReads.autoReply = [this](const QString &) {
            return std::optional(ClaudeStandingPermissions{always});
        };
        backend->accounts.autoReply = [](const QString &) { return std::optional(QList<ProviderAccount>{}); };
        bus.observe<AIConnectionUseChanged>(&bus, [this](const AIConnectionUseChanged &changed) {
            postedWyrles.append(changed.wyrleId.value_or(QStringLiteral("<none>")));
        });
    }

    ~WyrleClaudeToolsPageHarness()
    {
        // The page goes first, then the calls still waiting are failed and the events pumped.
        // Their coroutines thus end while the backend, the bus and the announcer still exist.
        page.reset();
        backend->changes.failWaiting(claudeToolsHttpFailure(500));
        backend->removals.failWaiting(claudeToolsHttpFailure(500));
        backend->dontAskOffs.failWaiting(claudeToolsHttpFailure(500));
        pumpEvents();
    }

    WyrleClaudeToolsPageModel::Dependencies dependencies()
    {
        return {.backend = backend, .notifications = bus, .announcer = announcer};
    }

    // A page of wyrle "w" ("Design"), shown and loaded.
    WyrleClaudeToolsPageModel &shownPage()
    {
        page = std::make_unique<WyrleClaudeToolsPageModel>(QStringLiteral("w"), QStringLiteral("Design"),
            QStringLiteral("a"), dependencies());
        page->shown();
        // Waits for the allowance only; a test that needs the threads or permissions pumps for
        // them itself. The reference returned ends with the page.
        pumpUntil([this] { return page->tools().allowance().has_value(); });
        return *page;
    }

    // Answers the newest allowance change with what it asked for.
    void acceptChange()
    {
        // Needs at least one change to have been sent.
        DeferredCalls<ClaudeToolsAllowance>::Call &call = backend->changes.calls.last();
        const QJsonObject change = QJsonDocument::fromJson(call.args.toUtf8()).object();
        ClaudeToolsAllowance answer = allowance;
        // The request carries the full folder list, so it replaces the old one: "folders":[]
        // leaves none.
        answer.folders.clear();
        for (const QJsonValue &folder : change.value(QStringLiteral("folders")).toArray()) {
            answer.folders.append(
                {.id = folder[QStringLiteral("id")].toString(), .name = folder[QStringLiteral("name")].toString()});
        }
        answer.dontAsk = change.value(QStringLiteral("dont_ask")).toBool();
        // Developer tools and hosts may be left out of a request and then keep their present
        // values.
        if (change.contains(QStringLiteral("developer_tools")))
            answer.developerTools = change.value(QStringLiteral("developer_tools")).toBool();
        if (change.contains(QStringLiteral("network_hosts")))
            answer.networkHosts = change.value(QStringLiteral("network_hosts")).toVariant().toStringList();
        // Stored before the reply, since finishing it may set off a read of the allowance.
        allowance = answer;
        call.reply.finish(answer);
    }

    std::shared_ptr<DeferredClaudeToolsBackend> backend = std::make_shared<DeferredClaudeToolsBackend>();
    NotificationBus bus;
    RecordingAnnouncer announcer;
    QStringList postedWyrles;
    ClaudeToolsAllowance allowance{.folders = {claudeFolder("src")},
        .dontAsk = true,
        .developerTools = false,
        .networkHosts = {QStringLiteral("github.com")}};
    // docs is on the computer but not allowed yet, which gives tests a folder to switch on.
    QList<ClaudeFolder> macFolders{claudeFolder("src"), claudeFolder("docs")};
    QList<ClaudeDontAskThread> threads;
    QList<ClaudeStandingPermission> always;
    std::unique_ptr<WyrleClaudeToolsPageModel> page;
};

} // namespace quorell::test
