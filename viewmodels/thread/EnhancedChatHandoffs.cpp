/*
 * Decides who may switch a thread's agent hand-offs and saves a new value in the background, one
 * save at a time. A change passes from the composer's callback through the permission check into a
 * task that saves, publishes the result to the store and then settles the saving and error flags.
 * The store's generation, taken before the save starts, tells at the end whether the outcome still
 * concerns what the user sees.
 */
#include "viewmodels/thread/EnhancedChatHandoffs.h"

#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/account/BackendUser.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

bool handoffsSameUser(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Boards run their own agents; their threads have no switch.
bool handoffsSurfaceAllowsSwitch(const std::optional<QString> &surfaceType)
{
    // A thread without a surface type, or with one not listed here, allows the switch.
    return !surfaceType
        || (*surfaceType != QLatin1String("tasks") && *surfaceType != QLatin1String("kanban")
            && *surfaceType != QLatin1String("decisions"));
}

} // namespace

EnhancedChatHandoffs::EnhancedChatHandoffs(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

EnhancedChatHandoffs::~EnhancedChatHandoffs() = default;

bool EnhancedChatHandoffs::canChangeAgentHandoffs(const Thread &thread, const Wyrle &wyrle,
    const QList<ThreadParticipant> &participants, const std::optional<QString> &userId)
{
    if (!handoffsSurfaceAllowsSwitch(thread.surfaceType) || !userId || userId->isEmpty())
        return false;
    if (!handoffsSameUser(*userId, thread.userId))
        return false;
    // Outside a shared wyrle, ownership is enough and the participants are not read. In a shared
    // one an empty list gives false, so the switch stays away until the owner "AB" is found there,
    // be it as "ab".
    if (wyrle.wyrleType != WyrleType::shared)
        return true;
    return std::any_of(participants.cbegin(), participants.cend(),
        [&](const ThreadParticipant &participant) { return handoffsSameUser(participant.userId, *userId); });
}

bool EnhancedChatHandoffs::canChangeAgentHandoffs() const
{
    return canChangeAgentHandoffs(m_deps.thread(), m_deps.wyrle(), m_deps.threadParticipants(),
        m_deps.backendUser.id());
}

std::optional<ComposerHandoffs> EnhancedChatHandoffs::composerHandoffs()
{
    if (!canChangeAgentHandoffs())
        return std::nullopt;
    // The composer may keep the callback longer than this object lives; a late call then does
    // nothing.
    const QPointer<EnhancedChatHandoffs> self(this);
    return ComposerHandoffs{.isOn = m_deps.thread().agentHandoffs,
        .set =
            [self](bool on) {
                if (self)
                    self->setAgentHandoffs(on);
            },
        .failed = m_error};
}

void EnhancedChatHandoffs::setAgentHandoffs(bool on)
{
    // Permission is checked again because the callback can be called long after composerHandoffs()
    // granted it.
    if (m_saving || !canChangeAgentHandoffs())
        return;
    const Thread thread = m_deps.thread();
    if (on == thread.agentHandoffs)
        return;
    if (m_deps.accountId.isEmpty())
        return;
    const qint64 generation = m_deps.bootstrapGeneration();
    // Set before the task is started, so a second call is turned away by m_saving at once. It also
    // clears the last error.
    setState(true, false);
    // Thread id, account and generation are captured now, so the save stays with this thread even
    // if the screen's values change before it runs.
    m_tasks.startLater([this, threadId = thread.id, on, firebaseUserId = m_deps.accountId,
                           generation](CancellationToken) { return save(threadId, on, firebaseUserId, generation); });
}

QCoro::Task<void> EnhancedChatHandoffs::save(QString threadId, bool on, QString firebaseUserId, qint64 generation)
{
    const QPointer<EnhancedChatHandoffs> self(this);
    // Whether the store took the saved thread; none when the save was not confirmed.
    std::optional<bool> applied;
    try {
        const Thread updated = co_await guarded(self, m_deps.saveAgentHandoffs(threadId, on));
        // A throw from the save or from publishing leaves applied empty, which counts as
        // unconfirmed; false means the store answered but did not take the thread.
        applied = m_deps.publishThreadUpdate(updated, firebaseUserId, generation);
    } catch (...) {
    }
    if (!self)
        co_return;
    // If the generation was 5 at the start and is 6 now, nothing is announced and no error is
    // raised, whether or not the save went through.
    const bool current = m_deps.bootstrapGeneration() == generation;
    if (applied) {
        if (*applied && current)
            m_deps.announcer.announce(on ? QStringLiteral("Agent hand-offs on")
                                         : QStringLiteral("Agent hand-offs off"));
        // The error was cleared when the save started, so passing m_error on ends the saving
        // without raising one.
        setState(false, m_error);
    } else if (current) {
        setState(false, true);
        m_deps.announcer.announce(QStringLiteral("Couldn’t confirm the hand-off setting. Try again."));
    } else {
        setState(false, m_error);
    }
}

void EnhancedChatHandoffs::setState(bool saving, bool error)
{
    // Both are stored before either is told.
    const bool savingMoved = std::exchange(m_saving, saving) != saving;
    // Only a flag that really moved is notified, and a listener told of isSaving already reads the
    // new hasError.
    const bool errorMoved = std::exchange(m_error, error) != error;
    if (savingMoved)
        m_notifier.notify(Field::isSaving);
    if (errorMoved)
        m_notifier.notify(Field::hasError);
}

} // namespace quorell
