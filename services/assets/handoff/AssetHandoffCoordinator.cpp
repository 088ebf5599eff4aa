/*
 * Keeps the choices made in a hand-off sheet and decides whether they add up to something that can
 * be submitted. A change of role, destination or instruction ends in clearOutcome, because a
 * pending operation, a result or an error belongs to the choices it came from. setContext resets
 * the whole state for another context. isLoadCurrent and isOperationCurrent tell an asynchronous
 * step whether its outcome still applies, and canSubmit relies on makeFingerprint to check the
 * choices.
 */
#include "services/assets/handoff/AssetHandoffCoordinator.h"

#include "base/text/NormalizedUUIDString.h"
#include "base/text/Whitespace.h"
#include "services/assets/handoff/AssetHandoffRules.h"

#include <algorithm>

namespace quorell {

// m_contextSlot is built from m_deps.account, so m_deps has to be declared before it: members are
// initialised in order of declaration.
AssetHandoffCoordinator::AssetHandoffCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_contextSlot(m_deps.account)
{
}

AssetHandoffCoordinator::~AssetHandoffCoordinator() = default;

void AssetHandoffCoordinator::setErrorMessage(const std::optional<QString> &message)
{
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
}

void AssetHandoffCoordinator::setLoading(bool loading)
{
    m_notifier.assign(m_isLoading, loading, Field::isLoading);
}

void AssetHandoffCoordinator::setSubmitting(bool submitting)
{
    m_notifier.assign(m_isSubmitting, submitting, Field::isSubmitting);
}

void AssetHandoffCoordinator::setSelectedThreadId(const std::optional<QString> &threadId)
{
    m_notifier.assign(m_selectedThreadId, threadId, Field::selectedThreadId);
}

void AssetHandoffCoordinator::setSelectedRoleId(const std::optional<QString> &roleId)
{
    m_notifier.assign(m_selectedRoleId, roleId, Field::selectedRoleId);
}

void AssetHandoffCoordinator::clearOutcome()
{
    // Without a pending operation isOperationCurrent is false, so one still running finds that its
    // outcome no longer applies.
    m_pendingOperation.reset();
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(), Field::navigationResult);
    setErrorMessage(std::nullopt);
}

void AssetHandoffCoordinator::setContext(const std::optional<AssetHandoffContext> &context)
{
    // An equal context keeps every choice. Another one moves the slot's generation here, so older
    // snapshots are stale before the first observer is told.
    if (!m_contextSlot.adopt(context))
        return;
    m_notifier.notify(Field::context);
    m_notifier.assign(m_roles, QList<Role>(), Field::roles);
    m_notifier.assign(m_discussions, QList<Thread>(), Field::discussions);
    setSelectedRoleId(std::nullopt);
    setSelectedThreadId(std::nullopt);
    m_notifier.assign(m_createsNewDiscussion, false, Field::createsNewDiscussion);
    m_notifier.assign(m_newDiscussionTitle, QString(), Field::newDiscussionTitle);
    m_notifier.assign(m_instruction, QString(), Field::instruction);
    // Work begun under the old context is no longer current, and its flags must not hold back the
    // new one: canSubmit refuses while either is set.
    setLoading(false);
    setSubmitting(false);
    setErrorMessage(std::nullopt);
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(), Field::navigationResult);
    m_activeLoadID.reset();
    m_pendingOperation.reset();
    m_lastExistingThreadId.reset();
}

bool AssetHandoffCoordinator::isLoadCurrent(const Snapshot &snapshot, const QUuid &loadId) const
{
    // The snapshot alone would also accept an earlier load of the same context; the id singles out
    // the active one.
    return m_contextSlot.isCurrent(snapshot) && m_activeLoadID == loadId;
}

bool AssetHandoffCoordinator::isOperationCurrent(const AssetHandoffOperationIdentity &identity,
    const Snapshot &snapshot) const
{
    return m_contextSlot.isCurrent(snapshot) && m_pendingOperation && m_pendingOperation->identity == identity;
}

void AssetHandoffCoordinator::selectRole(const std::optional<QString> &roleId)
{
    if (roleId == m_selectedRoleId)
        return;
    setSelectedRoleId(roleId);
    clearOutcome();
}

void AssetHandoffCoordinator::selectThread(const std::optional<QString> &threadId)
{
    // While a new discussion is chosen the selected thread is empty, so selecting none would look
    // unchanged by id alone although it has to switch the mode.
    if (!m_createsNewDiscussion && threadId == m_selectedThreadId)
        return;
    m_notifier.assign(m_createsNewDiscussion, false, Field::createsNewDiscussion);
    setSelectedThreadId(threadId);
    // Lets a switch to a new discussion and back return to this thread.
    m_lastExistingThreadId = threadId;
    clearOutcome();
}

void AssetHandoffCoordinator::setNewDiscussionTitle(const QString &title)
{
    // Setting a title also switches to a new discussion, so an equal title is ignored only when
    // that mode is already on.
    if (m_createsNewDiscussion && title == m_newDiscussionTitle)
        return;
    // Saved only on the way into the mode. At later title edits the selected thread is already
    // empty, and saving it would lose the remembered one.
    if (!m_createsNewDiscussion)
        m_lastExistingThreadId = m_selectedThreadId;
    m_notifier.assign(m_createsNewDiscussion, true, Field::createsNewDiscussion);
    setSelectedThreadId(std::nullopt);
    m_notifier.assign(m_newDiscussionTitle, title, Field::newDiscussionTitle);
    clearOutcome();
}

const Thread *AssetHandoffCoordinator::sourceDiscussion() const
{
    const std::optional<AssetHandoffContext> &context = m_contextSlot.context();
    const std::optional<QString> source = context ? context->sourceThreadId : std::nullopt;
    const auto found = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [&source](const Thread &thread) { return canonicallyEqualIds(thread.id, source); });
    // The pointer goes into m_discussions and is valid only until that list changes.
    return found == m_discussions.cend() ? nullptr : &*found;
}

void AssetHandoffCoordinator::setCreatesNewDiscussion(bool createsNew)
{
    if (createsNew == m_createsNewDiscussion)
        return;
    if (createsNew) {
        // The mode is still off, so the setter does not ignore the unchanged title; it remembers
        // the selected thread, switches the mode and clears the outcome.
        setNewDiscussionTitle(m_newDiscussionTitle);
        return;
    }
    m_notifier.assign(m_createsNewDiscussion, false, Field::createsNewDiscussion);
    // The remembered thread comes first, then the asset's source thread, then the first in the
    // list. If t2 is remembered but the list holds t1 and t3 and the source is t3, t3 is selected.
    // An empty list leaves no selection.
    const auto remembered = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [this](const Thread &thread) { return thread.id == m_lastExistingThreadId; });
    const Thread *destination = remembered != m_discussions.cend() ? &*remembered : sourceDiscussion();
    if (!destination && !m_discussions.isEmpty())
        destination = &m_discussions.first();
    // The id is copied out before the setters notify, so nothing below depends on the pointer if
    // an observer changes the list.
    const std::optional<QString> threadId = destination ? std::optional<QString>(destination->id) : std::nullopt;
    setSelectedThreadId(threadId);
    m_lastExistingThreadId = threadId;
    clearOutcome();
}

void AssetHandoffCoordinator::setInstruction(const QString &instruction)
{
    if (instruction == m_instruction)
        return;
    m_notifier.assign(m_instruction, instruction, Field::instruction);
    clearOutcome();
}

std::optional<QString> AssetHandoffCoordinator::offeredCanonicalRoleId() const
{
    const std::optional<QString> roleId = text::normalizedUUIDString(m_selectedRoleId);
    if (!roleId)
        return std::nullopt;
    // The normalised id is compared exactly, so a listed role matches only when its own id is in
    // that form.
    const bool offered =
        std::any_of(m_roles.cbegin(), m_roles.cend(), [&roleId](const Role &role) { return role.id == *roleId; });
    return offered ? roleId : std::nullopt;
}

std::optional<AssetHandoffCoordinator::Fingerprint> AssetHandoffCoordinator::makeFingerprint(
    const AssetHandoffContext &context, const QString &roleId) const
{
    // The asset id is only tested here; the fingerprint carries the context with the id as it was
    // given.
    if (!text::normalizedUUIDString(context.sourceAssetId))
        return std::nullopt;
    std::optional<Destination> destination;
    if (m_createsNewDiscussion) {
        // A blank title is no obstacle: it becomes an empty title, and the destination still
        // exists. " Plan " and "Plan" give the same destination.
        destination = NewDiscussion{.title = text::trimWhitespaceAndNewlines(m_newDiscussionTitle)};
    } else if (const std::optional<QString> threadId = text::normalizedUUIDString(m_selectedThreadId)) {
        // A selected thread counts only while it is listed, so a selection that has dropped out of
        // m_discussions gives no destination.
        const bool listed = std::any_of(m_discussions.cbegin(), m_discussions.cend(),
            [&threadId](const Thread &thread) { return thread.id == *threadId; });
        if (listed)
            destination = ExistingDiscussion{.threadId = *threadId};
    }
    if (!destination)
        return std::nullopt;
    return Fingerprint{.context = context,
        .roleId = roleId,
        .destination = *destination,
        .instruction = text::trimmedNonEmpty(m_instruction)};
}

bool AssetHandoffCoordinator::canSubmit() const
{
    // isSignedIn is true only when there is a context, which makes the dereference of context()
    // below valid.
    if (m_isLoading || m_isSubmitting || !m_contextSlot.isSignedIn())
        return false;
    const std::optional<QString> roleId = offeredCanonicalRoleId();
    // The fingerprint is built only to learn whether the choices allow one, and is then discarded.
    return roleId && makeFingerprint(*m_contextSlot.context(), *roleId);
}

} // namespace quorell
