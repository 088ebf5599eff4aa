/*
 * Carries out one attempt at an external share link and reports it through the phase. create()
 * prepares the sealed files, or reuses those of an earlier attempt, and sendShare() then creates
 * the draft, uploads the boxes still lacking, activates the share and builds the link. The
 * coordinator can be destroyed or the attempt replaced during an await, so a QPointer and
 * isCurrent() are checked before members are used again. Failures travel as exceptions to
 * create(), where failureText() turns them into the sentence for the Failed phase.
 */
#include "services/assets/sharing/AssetShareCoordinator.h"

#include "services/assets/AssetFlowFailure.h"
#include "services/assets/sharing/ExternalShareLink.h"
#include "services/assets/sharing/ShareError.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// The draft has one slot per sealed file, at the positions 0 to count - 1.
bool hasSlotForEveryPosition(const QList<AssetsAPI::ExternalShareDraft::File> &sortedSlots, qsizetype count)
{
    if (sortedSlots.size() != count)
        return false;
    // Matching each index exactly rules out gaps and duplicates: for three files, positions 0, 1,
    // 1 fail at index 2, and 1, 2, 3 fail at index 0.
    for (qsizetype position = 0; position < count; ++position) {
        if (sortedSlots.at(position).position != position)
            return false;
    }
    return true;
}

} // namespace

QCoro::Task<void> AssetShareCoordinator::create(CancellationToken token)
{
    if (!canCreate())
        co_return;
    const QPointer<AssetShareCoordinator> self(this);
    const QUuid attempt = QUuid::createUuid();
    m_attemptId = attempt;
    setPhase(sharephase::Creating());
    Choices choices = currentChoices();
    std::exception_ptr failure;
    try {
        // Once a create went out, the backend knows this share: a retry sends
        // it again unchanged, whatever the sheet shows now.
        if (!m_prepared || (!m_createSent && m_prepared->choices != choices)) {
            auto preparing = prepare(std::move(choices), token);
            // The result stays in a local until the check below has passed, because m_prepared
            // belongs to a coordinator that may be gone by now.
            Prepared fresh = co_await std::move(preparing);
            if (!self || !isCurrent(attempt, token))
                co_return;
            m_prepared.reset();
            m_prepared.emplace(std::move(fresh));
        } else if (!isCurrent(attempt, token)) {
            // Reusing a preparation skips the check after the await above, so this branch makes
            // its own before anything is sent.
            co_return;
        }
        // Set before the request leaves, not after the reply: if the reply gets lost, the backend
        // may hold the share already.
        m_createSent = true;
        auto sending = sendShare(attempt, token);
        const std::optional<sharephase::Created> created = co_await std::move(sending);
        if (!self || !created)
            co_return;
        // The next create() then prepares afresh under a new idempotency key, whatever
        // m_createSent still says.
        m_prepared.reset();
        setPhase(*created);
        m_deps.sharesDidChange(m_asset.id);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !isCurrent(attempt, token))
        co_return;
    sharephase::Failed failed;
    failed.message = failureText(failure);
    setPhase(failed);
}

// Needs m_prepared to be filled. An empty result means that the attempt no longer applies;
// failures are thrown.
QCoro::Task<std::optional<sharephase::Created>> AssetShareCoordinator::sendShare(QUuid attempt, CancellationToken token)
{
    using Draft = AssetsAPI::ExternalShareDraft;
    const QPointer<AssetShareCoordinator> self(this);
    // Read once, so that the requests of this run all name the same account.
    const QString account = m_accountUserID;
    // self is tested first, since isCurrent() is a member call.
    const auto stillApplies = [&] { return self && isCurrent(attempt, token); };

    QString assetId = m_asset.id;
    // A copy, because a retry has to find the prepared request intact.
    AssetsAPI::CreateExternalShareRequest request = m_prepared->request;
    auto creating = m_deps.create(std::move(assetId), std::move(request), m_prepared->idempotencyKey, account, token);
    const Draft draft = co_await std::move(creating);
    if (!stillApplies())
        co_return std::nullopt;

    QList<Draft::File> slots = draft.files;
    std::sort(slots.begin(), slots.end(),
        [](const Draft::File &a, const Draft::File &b) { return a.position < b.position; });
    // This also keeps the at(slot.position) below within range.
    if (!hasSlotForEveryPosition(slots, m_prepared->sealedFiles.size()))
        throw ShareError(ShareError::Kind::unexpectedResponse);
    // Slots the backend already holds are skipped: a retry resumes where the
    // earlier run broke off.
    for (const Draft::File &slot : std::as_const(slots)) {
        if (slot.uploaded)
            continue;
        QString shareId = draft.id;
        QString slotId = slot.id;
        // The position picks the box that was sealed under that position's label; the original
        // stays in m_prepared for a retry.
        QByteArray sealed = m_prepared->sealedFiles.at(slot.position);
        auto uploading = m_deps.upload(std::move(shareId), std::move(slotId), std::move(sealed), account, token);
        co_await std::move(uploading);
        if (!stillApplies())
            co_return std::nullopt;
    }

    // Also reached without any upload, as when a retry follows a failed activation and all slots
    // are already held.
    QString shareId = draft.id;
    auto activating = m_deps.activate(std::move(shareId), account, token);
    const AssetsAPI::ExternalShareActivation activation = co_await std::move(activating);
    if (!stillApplies())
        co_return std::nullopt;
    if (activation.id != draft.id)
        throw ShareError(ShareError::Kind::unexpectedResponse);
    const std::optional<QUrl> link =
        externalShareLink(activation.viewerUrl, draft.id, m_prepared->grantSecret, m_prepared->key);
    if (!link)
        throw ShareError(ShareError::Kind::unexpectedResponse);
    // Set by assignment: GCC 12 mishandles designated initializers in coroutines.
    sharephase::Created created;
    created.link = *link;
    created.expiresAt = activation.expiresAt;
    co_return created;
}

// error must not be null, as it is rethrown below. Statuses with a sentence of their own come
// first, then a ShareError's message, then the general sentence.
QString AssetShareCoordinator::failureText(const std::exception_ptr &error)
{
    const AssetFlowFailure failure = AssetFlowFailure::of(error);
    if (failure.kind == AssetFlowFailure::Kind::http) {
        switch (failure.statusCode) {
        case 400:
            return QStringLiteral("This share couldn't be made. Close this and try again.");
        case 409:
            return QStringLiteral("This asset can't be shared right now. It may have changed; close and try again.");
        case 429:
            return QStringLiteral("You've made a lot of links recently. Try again later.");
        case 503:
            return QStringLiteral("Links can't be made in this environment.");
        default:
            break;
        }
    }
    try {
        std::rethrow_exception(error);
    } catch (const ShareError &shareError) {
        return shareError.message();
    } catch (...) {
    }
    return ShareError(ShareError::Kind::unexpectedResponse).message();
}

} // namespace quorell
