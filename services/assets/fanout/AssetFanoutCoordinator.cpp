/*
 * Holds the choices for sending one asset to several agents in a thread and decides whether they
 * can be submitted. setContext clears the state of the former context and brings back a stored
 * unfinished send. Edits to the selection or instruction go through m_notifier and clear the last
 * outcome, unless a conflict stands. validatedSelection turns the chosen ids into canonical ones
 * or refuses them all, while isLoadCurrent and endSubmitting compare snapshots so that late work
 * does not touch a newer context.
 */
#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "base/text/NormalizedUUIDString.h"
#include "base/text/Whitespace.h"

#include <QtCore/QSet>

#include <algorithm>

namespace quorell {

// m_contextSlot takes the account from m_deps, not from the moved parameter, so m_deps has to be
// declared before it in the class.
AssetFanoutCoordinator::AssetFanoutCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_contextSlot(m_deps.account)
{
}

bool AssetFanoutCoordinator::canSubmit() const
{
    // The order matters: the context is dereferenced only after isSignedIn has passed.
    return !m_isLoading && !m_isSubmitting && m_contextSlot.isSignedIn()
        && validatedSelection(*m_contextSlot.context());
}

void AssetFanoutCoordinator::setContext(const AssetHandoffContext &context)
{
    // If the slot does not adopt the context, everything stays, including an instruction already
    // typed.
    if (!m_contextSlot.adopt(context))
        return;
    m_notifier.notify(Field::context);
    m_notifier.assign(m_roles, {}, Field::roles);
    m_notifier.assign(m_discussions, {}, Field::discussions);
    m_notifier.assign(m_selectedRoleIds, {}, Field::selectedRoleIds);
    m_notifier.assign(m_selectedThreadId, {}, Field::selectedThreadId);
    m_notifier.assign(m_instruction, {}, Field::instruction);
    m_notifier.assign(m_isLoading, false, Field::isLoading);
    m_notifier.assign(m_isSubmitting, false, Field::isSubmitting);
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);
    m_notifier.assign(m_partialResult, {}, Field::partialResult);
    m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
    // A load still under way for the former context no longer matches in isLoadCurrent.
    m_activeLoadId.reset();

    // The instruction is not stored, so it cannot come back.
    const std::optional<AssetFanoutPendingOperation> pending =
        m_deps.operations.load(context.accountUserID, context.sourceAssetId);
    m_notifier.assign(m_hasUnfinishedEarlierSend, pending.has_value(), Field::hasUnfinishedEarlierSend);
    if (pending) {
        // Roles and discussions are still empty here, so the restored ids are not checked yet.
        // canSubmit stays false until both lists are filled and validatedSelection finds the ids
        // in them.
        m_notifier.assign(m_selectedRoleIds, pending->roleIds, Field::selectedRoleIds);
        m_notifier.assign(m_selectedThreadId, std::optional<QString>(pending->targetThreadId), Field::selectedThreadId);
    }
}

void AssetFanoutCoordinator::toggleRole(const QString &roleId)
{
    const qsizetype chosen = m_selectedRoleIds.indexOf(roleId);
    // Removal comes before the checks on limit and offer, so a restored agent that is no longer
    // offered can still be deselected.
    if (chosen >= 0) {
        QStringList remaining = m_selectedRoleIds;
        remaining.removeAt(chosen);
        m_notifier.assign(m_selectedRoleIds, remaining, Field::selectedRoleIds);
        clearOutcome();
        return;
    }
    if (m_selectedRoleIds.size() >= maximumAgents)
        return;
    const bool offered =
        std::any_of(m_roles.cbegin(), m_roles.cend(), [&roleId](const Role &role) { return role.id == roleId; });
    if (!offered)
        return;
    // Added at the end: validatedSelection passes the agents on in the order they were chosen.
    m_notifier.assign(m_selectedRoleIds, m_selectedRoleIds + QStringList{roleId}, Field::selectedRoleIds);
    clearOutcome();
}

void AssetFanoutCoordinator::selectThread(const std::optional<QString> &threadId)
{
    // Choosing the same thread again is no edit and leaves the last message on screen.
    if (m_selectedThreadId == threadId)
        return;
    m_notifier.assign(m_selectedThreadId, threadId, Field::selectedThreadId);
    clearOutcome();
}

void AssetFanoutCoordinator::setInstruction(const QString &text)
{
    if (m_instruction == text)
        return;
    m_notifier.assign(m_instruction, text, Field::instruction);
    clearOutcome();
}

void AssetFanoutCoordinator::sendAsNewRequest()
{
    const std::optional<AssetHandoffContext> &context = m_contextSlot.context();
    if (!context)
        return;
    // Forgets the earlier operation but keeps agents, thread and instruction, so the same choices
    // can be sent as a new request.
    m_deps.operations.remove(context->accountUserID, context->sourceAssetId);
    m_notifier.assign(m_hasUnfinishedEarlierSend, false, Field::hasUnfinishedEarlierSend);
    // Lowered directly, because clearOutcome returns early while a conflict stands.
    m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);
    m_notifier.assign(m_partialResult, {}, Field::partialResult);
}

bool AssetFanoutCoordinator::isLoadCurrent(const Snapshot &snapshot, const std::optional<QUuid> &loadId) const
{
    // The snapshot alone is not enough: a second load in the same context replaces m_activeLoadId,
    // and the first one must then stop.
    return m_contextSlot.isCurrent(snapshot) && m_activeLoadId == loadId;
}

void AssetFanoutCoordinator::clearOutcome()
{
    // A conflict stays on screen until a new request or another context.
    if (m_earlierSendConflicts)
        return;
    m_notifier.assign(m_errorMessage, {}, Field::errorMessage);
    m_notifier.assign(m_partialResult, {}, Field::partialResult);
}

std::optional<AssetFanoutCoordinator::Selection> AssetFanoutCoordinator::validatedSelection(
    const AssetHandoffContext &context) const
{
    if (!text::normalizedUUIDString(context.sourceAssetId))
        return std::nullopt;

    const std::optional<QString> threadId = text::normalizedUUIDString(m_selectedThreadId);
    // The id is tested first. Without that, an empty selection would equal a discussion whose id
    // is not a UUID, since both normalise to an empty optional.
    const bool threadOffered = threadId
        && std::any_of(m_discussions.cbegin(), m_discussions.cend(),
            [&threadId](const Thread &discussion) { return text::normalizedUUIDString(discussion.id) == threadId; });
    if (!threadOffered)
        return std::nullopt;

    // Counts the raw ids; the loop below refuses duplicates, so the same number of distinct agents
    // comes out.
    if (m_selectedRoleIds.size() < minimumAgents || m_selectedRoleIds.size() > maximumAgents)
        return std::nullopt;
    QSet<QString> offeredRoleIds;
    for (const Role &role : m_roles) {
        if (const std::optional<QString> id = text::normalizedUUIDString(role.id))
            offeredRoleIds.insert(*id);
    }
    QStringList roleIds;
    for (const QString &selected : m_selectedRoleIds) {
        const std::optional<QString> id = text::normalizedUUIDString(selected);
        // One bad id refuses the whole selection instead of being skipped. Duplicates are found in
        // canonical form, so two spellings of one UUID do not pass as two agents.
        if (!id || roleIds.contains(*id) || !offeredRoleIds.contains(*id))
            return std::nullopt;
        roleIds.append(*id);
    }

    return Selection{
        .threadId = *threadId,
        .roleIds = roleIds,
        .instruction = text::trimmedNonEmpty(m_instruction),
    };
}

void AssetFanoutCoordinator::endSubmitting(const Snapshot &snapshot)
{
    // After a change of context the flag has already been lowered by setContext and may since
    // belong to a newer submission.
    if (m_contextSlot.isUnchangedSince(snapshot))
        m_notifier.assign(m_isSubmitting, false, Field::isSubmitting);
}

} // namespace quorell
