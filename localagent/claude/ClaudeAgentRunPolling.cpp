/*
 * Fetches a turn's facts from the helper by long poll and queues them for the push loop. pollLoop
 * asks for what follows m_cursor, enqueues the new facts and moves the cursor on, until the helper
 * reports the end, the turn is lost, or the run is cancelled or finished. Other failures are
 * retried for a limited time. When polling ends with facts still queued, finishing the run is left
 * to pushLoop.
 */
#include "localagent/claude/ClaudeAgentRun.h"

#include "base/async/CancellationError.h"
#include "base/time/Clock.h"
#include "localagent/claude/ClaudeHelperError.h"

#include <chrono>
#include <exception>
#include <utility>

namespace quorell {

namespace {

using namespace std::chrono_literals;

// How long the helper may stay unreachable before the turn counts as lost,
// and the pause between tries meanwhile.
constexpr std::chrono::seconds helperFailureStreakLimit{30};
constexpr std::chrono::seconds helperRetryPause{1};

enum class PollOutcome { facts, lost, failed, cancelled };

PollOutcome pollOutcomeOf(const std::exception_ptr &error, const CancellationToken &token)
{
    // Tested first, since a cancelled request may surface as some other error and must not count
    // as a helper failure.
    if (token.isCancelled() || isCancellationError(error))
        return PollOutcome::cancelled;
    try {
        std::rethrow_exception(error);
    } catch (const ClaudeHelperError &helperError) {
        // The helper does not know the turn.
        if (helperError.httpStatus() == 404)
            return PollOutcome::lost;
    } catch (...) {
    }
    return PollOutcome::failed;
}

QJsonObject eventOfHelperFact(const ClaudeHelperClient::Fact &fact)
{
    return QJsonObject{{QStringLiteral("kind"), fact.kind}, {QStringLiteral("data"), fact.data}};
}

} // namespace

QCoro::Task<void> ClaudeAgentRun::pollLoop(CancellationToken token)
{
    // Start of the current unbroken series of failures; empty while the helper answers.
    std::optional<Clock::Instant> failingSince;
    while (!token.isCancelled() && !m_didFinish) {
        PollOutcome outcome = PollOutcome::facts;
        ClaudeHelperClient::Facts reply;
        try {
            reply = co_await m_deps.helper.facts(m_turnId, m_cursor, token);
        } catch (...) {
            outcome = pollOutcomeOf(std::current_exception(), token);
        }
        if (token.isCancelled() || outcome == PollOutcome::cancelled)
            break;
        if (outcome == PollOutcome::lost) {
            failWithHelperError();
            break;
        }
        if (outcome == PollOutcome::facts) {
            failingSince.reset();
            for (const ClaudeHelperClient::Fact &fact : reply.facts) {
                // Skips what was queued before: with the cursor at 7, a reply of 6, 7 and 8 queues
                // only 8.
                if (fact.seq <= m_cursor)
                    continue;
                enqueue(fact.seq, eventOfHelperFact(fact));
                m_cursor = fact.seq;
            }
            if (reply.done) {
                m_helperDone = true;
                break;
            }
            // The helper's long poll sets the pace.
            continue;
        }
        const Clock::Instant now = m_deps.clock.monotonicNow();
        if (!failingSince)
            failingSince = now;
        // A facts request may itself take up to 35 s, so two slow failures in a row can be enough:
        // the second comes about 36 s after the first.
        if (now - *failingSince > helperFailureStreakLimit) {
            failWithHelperError();
            break;
        }
        try {
            co_await m_deps.clock.sleep(helperRetryPause, token);
        } catch (...) {
            break;
        }
    }
    m_isPolling = false;
    if (m_pending.isEmpty() && !isPushing())
        finish();
}

} // namespace quorell
