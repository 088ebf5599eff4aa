/*
 * Resumes the expected runs one after another, through the live run if there is one and otherwise
 * from a stored record with the same run id, then rewrites the records without those no longer
 * wanted.
 */
#include "localagent/runtimes/HermesLocalRuns.h"

#include "base/async/GuardedAwait.h"
#include "localagent/hermes/HermesLocalRunRecords.h"

namespace quorell {

QCoro::Task<void> HermesLocalRuns::resumeHermesLocalRuns(LocalAgentRuntimes::HermesResume resume)
{
    HermesLocalRunRecords &records = m_deps.records;
    const HermesLocalRunEndpoints stored = co_await guarded(this, records.load());

    // Takes in every expected turn the loop reaches, resumed or not, as the record filter at the
    // end needs them all.
    QSet<QString> reported;
    for (const LocalAgentStatusDTO::HermesLocalRunDTO &expected : std::as_const(resume.runs)) {
        // Checked on each pass, since the account can change during an await.
        if (!resume.isSameAccount())
            co_return;
        reported.insert(expected.turnId);
        if (const QPointer<HermesLocalRun> live = m_runs.value(expected.turnId)) {
            live->resumePushing();
            if (live->isBound())
                co_await guarded(this, resume.watchTurn(expected.turnId));
        } else if (const auto record = stored.constFind(expected.turnId);
                   record != stored.cend() && record->runId == expected.runId) {
            HermesLocalRun &resumed = addRun(expected.turnId, *record, HermesLocalRun::Progress::resumed(expected.p));
            resumed.start(true);
            co_await guarded(this, resume.watchTurn(expected.turnId));
        }
    }
    // Records the store could not give are not known to be stale.
    if (!resume.isSameAccount() || !records.isLoaded())
        co_return;
    HermesLocalRunEndpoints kept;
    // Read again instead of reusing stored, because records may have changed while the loop was
    // suspended.
    const HermesLocalRunEndpoints current = records.endpoints();
    for (auto it = current.cbegin(); it != current.cend(); ++it)
        if (isHermesLocalRunRecordWanted(it.key(), reported))
            kept.insert(it.key(), it.value());
    records.persist(std::move(kept));
}

} // namespace quorell
