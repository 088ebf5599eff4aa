/*
 * Stands in for the agent runtimes and logs what it is asked to do, one line per call, in the
 * order the calls come. Queries answer from public lists the test fills and leave no line. Stops
 * and resumes do no real work and end at once, except that stopping a Hermes run waits for a gate
 * the test can hold. take() hands over the log and empties it, so a test can check one step at a
 * time.
 */
#pragma once

#include "base/async/SharedCompletion.h"
#include "localagent/service/LocalAgentRuntimes.h"

#include <QtCore/QStringList>

namespace quorell::test {

// Runtimes that record what the service asks of them, as lines such as
// "stopHermesLocalRun(t1)", with runs, clients and folders the test sets.
class RecordingRuntimes final : public LocalAgentRuntimes
{
public:
    QStringList openClawClientRequestIds() const override { return clients; }
    QCoro::Task<void> closeOpenClawClient(QString requestId) override
    {
        note(QStringLiteral("closeOpenClawClient(%1)").arg(requestId));
        // The client leaves the list, so a later query no longer names it. The other stops leave
        // their lists alone: claudeRuns stays as the test set it.
        clients.removeAll(requestId);
        co_return;
    }
    void finishHermesLocalRuns() override { note(QStringLiteral("finishHermesLocalRuns")); }
    QCoro::Task<void> resumeHermesLocalRuns(HermesResume resume) override
    {
        // The count is noted before the resume is moved away on the next line.
        note(QStringLiteral("resumeHermesLocalRuns(%1)").arg(resume.runs.size()));
        lastResume = std::move(resume);
        co_return;
    }
    QCoro::Task<void> stopHermesLocalRun(QString turnId) override
    {
        // Noted before the wait, so a test can see that the stop was asked for while it is still
        // held.
        note(QStringLiteral("stopHermesLocalRun(%1)").arg(turnId));
        // The wait is on a local copy, so a test may put a new gate in stopGate while this stop is
        // suspended without changing what it waits for.
        const SharedCompletion<void> gate = stopGate;
        co_await gate.wait();
    }
    void clearHermesLocalRunRecords() override { note(QStringLiteral("clearHermesLocalRunRecords")); }
    QList<ClaudeAgentRun> claudeAgentRuns() const override { return claudeRuns; }
    QCoro::Task<void> stopClaudeAgentRuns(bool spare) override
    {
        note(QStringLiteral("stopClaudeAgentRuns(%1)").arg(spare ? u"spare" : u"all"));
        co_return;
    }
    QCoro::Task<void> stopClaudeTurn(QString turnId) override
    {
        note(QStringLiteral("stopClaudeTurn(%1)").arg(turnId));
        co_return;
    }
    QCoro::Task<void> failFolderUnavailable(QString turnId) override
    {
        note(QStringLiteral("failFolderUnavailable(%1)").arg(turnId));
        co_return;
    }
    QStringList allowedFolderIds() const override { return folders; }

    void setFolders(const QStringList &ids)
    {
        // Stored before the signal, so a slot that asks allowedFolderIds() already gets the new
        // list.
        folders = ids;
        Q_EMIT allowedFoldersChanged();
    }
    QStringList take() { return std::exchange(calls, {}); }

    QStringList clients;
    // A Hermes stop ends once this is finished; it is from the start.
    SharedCompletion<void> stopGate = [] {
        SharedCompletion<void> open;
        open.finish();
        return open;
    }();
    QList<ClaudeAgentRun> claudeRuns;
    QStringList folders;
    std::optional<HermesResume> lastResume;
    QStringList calls;

private:
    void note(const QString &call) { calls.append(call); }
};

} // namespace quorell::test
