/*
 * Keeps the sheet's state consistent: configure wipes it for a new context, the select and set
 * operations edit the choice, and selection and canSend judge whether that choice can be sent.
 * Published fields change through m_notifier, while m_generation and m_active change without a
 * signal. The person's edits are accepted only in the idle phase, and an active send also locks
 * the thread and role. Until configure has run there is no context, so sourceWyrleName is empty
 * and discardEarlierSend does nothing.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "base/text/Graphemes.h"

#include <algorithm>

namespace quorell {

namespace {

// The first wyrle of that id in list order, named as the sheet names it.
std::optional<QString> crossWyrleDisplayName(const QList<Wyrle> &wyrles, const std::optional<QString> &wyrleId)
{
    if (!wyrleId)
        return std::nullopt;
    const auto found =
        std::find_if(wyrles.cbegin(), wyrles.cend(), [&](const Wyrle &wyrle) { return wyrle.id == *wyrleId; });
    if (found == wyrles.cend())
        return std::nullopt;
    return AssetCrossWyrleHandoffCoordinator::wyrleDisplayName(*found);
}

} // namespace

QString AssetCrossWyrleHandoffCoordinator::wyrleDisplayName(const Wyrle &wyrle)
{
    return wyrle.isDefault ? QStringLiteral("Ombry") : wyrle.name;
}

AssetCrossWyrleHandoffCoordinator::AssetCrossWyrleHandoffCoordinator(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AssetCrossWyrleHandoffCoordinator::~AssetCrossWyrleHandoffCoordinator()
{
    endRun();
}

std::optional<QString> AssetCrossWyrleHandoffCoordinator::sourceWyrleName() const
{
    if (!m_context)
        return std::nullopt;
    // Searches m_allWyrles, because the offered targets in m_wyrles leave out the source wyrle.
    return crossWyrleDisplayName(m_allWyrles, m_context->sourceWyrleId);
}

std::optional<QString> AssetCrossWyrleHandoffCoordinator::destinationWyrleName() const
{
    return crossWyrleDisplayName(m_wyrles, m_selectedWyrleId);
}

QString AssetCrossWyrleHandoffCoordinator::destinationNameForMessages() const
{
    return destinationWyrleName().value_or(QStringLiteral("the other wyrle"));
}

std::optional<AssetCrossWyrleHandoffCoordinator::Selection> AssetCrossWyrleHandoffCoordinator::selection() const
{
    // A chosen id counts only while its list still holds it: with thread "t1" selected and only
    // "t2" in m_discussions, the result is none.
    if (!m_selectedWyrleId || !listsId(m_wyrles, *m_selectedWyrleId))
        return std::nullopt;
    if (!m_selectedThreadId || !listsId(m_discussions, *m_selectedThreadId))
        return std::nullopt;
    if (!m_selectedRoleId || !listsId(m_roles, *m_selectedRoleId))
        return std::nullopt;
    return Selection{.wyrleId = *m_selectedWyrleId, .threadId = *m_selectedThreadId, .roleId = *m_selectedRoleId};
}

const Thread *AssetCrossWyrleHandoffCoordinator::discussion(const QString &threadId) const
{
    const auto found = std::find_if(m_discussions.cbegin(), m_discussions.cend(),
        [&](const Thread &thread) { return thread.id == threadId; });
    // Points into m_discussions, so it is valid only until that list changes, for example in
    // resetDestination; copy the thread before any wait.
    return found == m_discussions.cend() ? nullptr : &*found;
}

bool AssetCrossWyrleHandoffCoordinator::canSend() const
{
    // An active send doesn't make this false, which leaves the way open to resume it. An
    // earlier-send conflict does, until the instruction is edited or the earlier send is
    // discarded.
    return m_phase == Phase::idle() && !m_isLoadingWyrles && !m_isLoadingDestination && !m_earlierSendConflicts
        && selection().has_value();
}

bool AssetCrossWyrleHandoffCoordinator::isAccountCurrent(const AssetCrossWyrleContext &context) const
{
    // Both tests are needed: the handle's session can be current while the context names a
    // different account.
    return m_deps.account.isCurrent() && m_deps.account.accountId() == context.accountUserID;
}

void AssetCrossWyrleHandoffCoordinator::configure(const AssetCrossWyrleContext &context)
{
    if (m_context == context)
        return;
    // Raised before any field is reset, so work that kept the old number, say 7 where this is now
    // 8, can tell that its result is outdated.
    ++m_generation;
    // The old context's send stops here; its stored operation stays.
    endRun();
    m_notifier.assign(m_context, std::optional<AssetCrossWyrleContext>(context), Field::context);
    m_notifier.assign(m_allWyrles, QList<Wyrle>(), Field::allWyrles);
    m_notifier.assign(m_wyrles, QList<Wyrle>(), Field::wyrles);
    m_notifier.assign(m_selectedWyrleId, std::optional<QString>(), Field::selectedWyrleId);
    resetDestination();
    m_notifier.assign(m_instruction, QString(), Field::instruction);
    m_notifier.assign(m_isLoadingWyrles, false, Field::isLoadingWyrles);
    setPhase(Phase::idle());
    setErrorMessage(std::nullopt);
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(), Field::navigationResult);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
    m_active.reset();
}

void AssetCrossWyrleHandoffCoordinator::resetDestination()
{
    // With the id gone, one still held by an earlier load no longer matches. The loading flag is
    // cleared here for the same reason: that load no longer counts.
    m_destinationLoadID.reset();
    m_notifier.assign(m_isLoadingDestination, false, Field::isLoadingDestination);
    m_notifier.assign(m_roles, QList<Role>(), Field::roles);
    m_notifier.assign(m_discussions, QList<Thread>(), Field::discussions);
    m_notifier.assign(m_selectedRoleId, std::optional<QString>(), Field::selectedRoleId);
    m_notifier.assign(m_selectedThreadId, std::optional<QString>(), Field::selectedThreadId);
}

void AssetCrossWyrleHandoffCoordinator::selectThread(std::optional<QString> threadId)
{
    // An active send keeps its thread and role even when the phase is idle again, as after a
    // failed cancel. The id isn't checked against m_discussions here; selection does that.
    if (m_phase != Phase::idle() || m_active)
        return;
    m_notifier.assign(m_selectedThreadId, threadId, Field::selectedThreadId);
    setErrorMessage(std::nullopt);
}

void AssetCrossWyrleHandoffCoordinator::selectRole(std::optional<QString> roleId)
{
    if (m_phase != Phase::idle() || m_active)
        return;
    m_notifier.assign(m_selectedRoleId, roleId, Field::selectedRoleId);
    setErrorMessage(std::nullopt);
}

void AssetCrossWyrleHandoffCoordinator::setInstruction(const QString &text)
{
    if (m_phase != Phase::idle())
        return;
    // Counts graphemes rather than QString's UTF-16 units, so an emoji made of several units
    // counts as one and isn't cut in half.
    m_notifier.assign(m_instruction, text::truncatedToGraphemes(text, instructionLimit), Field::instruction);
    // The conflict was about the earlier instruction, so an edit lifts it together with its
    // message. Without a conflict, the error text stays.
    if (m_earlierSendConflicts) {
        m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
        setErrorMessage(std::nullopt);
    }
}

void AssetCrossWyrleHandoffCoordinator::discardEarlierSend()
{
    if (m_phase != Phase::idle() || !m_context)
        return;
    // Works on this device only and sends the backend nothing. Once m_active is reset too, the
    // thread and role can be chosen again.
    removeStoredOperation(*m_context);
    m_active.reset();
    m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
    setErrorMessage(std::nullopt);
}

void AssetCrossWyrleHandoffCoordinator::setErrorMessage(const std::optional<QString> &message)
{
    m_notifier.assign(m_errorMessage, message, Field::errorMessage);
}

void AssetCrossWyrleHandoffCoordinator::setPhase(const Phase &phase)
{
    m_notifier.assign(m_phase, phase, Field::phase);
}

void AssetCrossWyrleHandoffCoordinator::removeStoredOperation(const AssetCrossWyrleContext &context)
{
    // The key is the account and the source asset, without the destination. The context is a
    // parameter so that cancelSend can pass the copy it took before its wait.
    m_deps.operations.remove(context.accountUserID, context.sourceAssetId);
}

} // namespace quorell
