/*
 * Decodes asset proposals with their approvers, viewer rights and poster, and builds the lines of
 * text shown for them. The lines are computed from the decoded fields on each call. Those that may
 * have nothing to say return an empty optional, so a caller must check before showing them.
 */
#include "models/assets/AssetProposal.h"

#include "base/json/Reader.h"

namespace quorell {

namespace {

const QString assetProposalMiddleDot = QStringLiteral(" \u00B7 ");

} // namespace

AssetProposal::Approver AssetProposal::Approver::fromJson(const json::Reader &r)
{
    return {
        .userId = r.required<QString>("user_id"),
        .name = r.required<QString>("name"),
        .approved = r.required<bool>("approved"),
    };
}

AssetProposal::Viewer AssetProposal::Viewer::fromJson(const json::Reader &r)
{
    // can_delete is the one right that may be missing from the input; it then reads as false, so
    // deletion is not offered on a guess.
    return {
        .isApprover = r.required<bool>("is_approver"),
        .hasApproved = r.required<bool>("has_approved"),
        .canApprove = r.required<bool>("can_approve"),
        .canAddVersion = r.required<bool>("can_add_version"),
        .canWithdraw = r.required<bool>("can_withdraw"),
        .canDelete = r.valueOr<bool>("can_delete", false),
    };
}

AssetProposal::PostedBy AssetProposal::PostedBy::fromJson(const json::Reader &r)
{
    return {
        .userId = r.optional<QString>("user_id"),
        .name = r.optional<QString>("name"),
        .byAgent = r.required<bool>("by_agent"),
        .agentName = r.optional<QString>("agent_name"),
    };
}

AssetProposal AssetProposal::fromJson(const json::Reader &r)
{
    return {
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.required<QString>("thread_id"),
        .authorUserId = r.required<QString>("author_user_id"),
        .authorName = r.required<QString>("author_name"),
        .status = r.required<Status>("status"),
        .version = r.required<qint64>("version"),
        .currentAssetId = r.required<QString>("current_asset_id"),
        .assetTitle = r.optional<QString>("asset_title"),
        .approvers = r.required<QList<Approver>>("approvers"),
        .viewer = r.required<Viewer>("viewer"),
        .postedBy = r.optional<PostedBy>("posted_by"),
    };
}

std::optional<AssetProposal::Status> AssetProposal::statusFromText(QStringView text)
{
    // The text must equal a raw value exactly. There is no fallback case here, so other text gives
    // an empty optional.
    return json::fromRawValue<Status>(text);
}

QString AssetProposal::statusLine() const
{
    // The version appears only while a proposal is open or approved: version 3 reads "Proposal ·
    // Version 3" when open. The withdrawn line names the author instead, and the deleted line
    // stands alone.
    switch (status) {
    case Status::open:
        return QStringLiteral("Proposal") + assetProposalMiddleDot + QStringLiteral("Version ")
            + QString::number(version);
    case Status::approved:
        return QStringLiteral("Approved by everyone") + assetProposalMiddleDot + QStringLiteral("Version ")
            + QString::number(version);
    case Status::withdrawn:
        return QStringLiteral("Withdrawn by ") + authorName;
    case Status::deleted:
        return QStringLiteral("Proposal deleted");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<QString> AssetProposal::postedByLine() const
{
    // The line exists only for posts made by an agent; a missing poster and a person posting
    // directly both give none.
    if (!postedBy || !postedBy->byAgent)
        return std::nullopt;
    // The author stands in when the poster has no name. With author Ana and agent Scout the line
    // reads "Sent for approval by Ana’s agent, Scout".
    const QString name = postedBy->name.value_or(authorName);
    QString line = QStringLiteral("Sent for approval by ") + name + QStringLiteral("\u2019s agent");
    if (postedBy->agentName && !postedBy->agentName->isEmpty())
        line += QStringLiteral(", ") + *postedBy->agentName;
    return line;
}

std::optional<QString> AssetProposal::approvalsLine(const QLocale &locale) const
{
    // "Approved by " with nobody after it says nothing true: no line at all.
    if (approvers.isEmpty())
        return std::nullopt;
    // Splits the approvers in two while keeping their order within each group. As the list is not
    // empty here, at least one group has a name.
    QStringList approved;
    QStringList waiting;
    for (const Approver &approver : approvers)
        (approver.approved ? approved : waiting).append(approver.name);
    // The locale chooses the separators and the joining word. In English, with Ana done and Ben
    // and Cy not, the full line is "Approved by Ana · Waiting for Ben and Cy".
    const QString approvedText = QStringLiteral("Approved by ") + locale.createSeparatedList(approved);
    if (waiting.isEmpty())
        return approvedText;
    const QString waitingText = QStringLiteral("Waiting for ") + locale.createSeparatedList(waiting);
    // In this case approvedText ends without a name, so it is left out.
    if (approved.isEmpty())
        return waitingText;
    return approvedText + assetProposalMiddleDot + waitingText;
}

AssetProposalThread AssetProposalThread::fromJson(const json::Reader &r)
{
    return {
        .threadId = r.required<QString>("thread_id"),
        .people = r.required<QStringList>("people"),
    };
}

} // namespace quorell
