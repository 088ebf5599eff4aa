/*
 * Holds the time source, the scheduler and the hold interval in seconds, all passed in by the
 * maker, so that time can be controlled from outside. The two functions are moved into members and
 * not called during construction, and the object starts with nothing showing, waiting or being
 * answered.
 */
#include "services/activity/AlongsideApprovals.h"

namespace quorell {

AlongsideApprovals::AlongsideApprovals(std::function<QDateTime()> now, Scheduler schedule, double holdIntervalSeconds,
                                       QObject *parent)
    : QObject(parent), m_now(std::move(now)), m_schedule(std::move(schedule)), m_holdInterval(holdIntervalSeconds)
{
}

AlongsideApprovals::~AlongsideApprovals() = default;

AlongsideApprovals::Scheduler AlongsideApprovals::defaultScheduler(Clock &)
{
    return [](double, std::function<void()>) {};
}

void AlongsideApprovals::update(const QList<AlongsideApproval> &) {}
void AlongsideApprovals::showNext() {}
void AlongsideApprovals::beginAnswering(const QString &) {}
void AlongsideApprovals::finishAnswering(const QString &, const AlongsideApprovalsOutcome &) {}
void AlongsideApprovals::answerFailed(const QString &) {}
void AlongsideApprovals::composerFocusChanged(bool) {}
void AlongsideApprovals::composerTextChanged() {}
void AlongsideApprovals::composerDidSend() {}

} // namespace quorell
