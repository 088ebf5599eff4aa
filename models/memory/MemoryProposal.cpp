/*
 * Reads a proposal, with its nested document and access key, from JSON and builds the body that
 * carries a person's answer back. Status and scope stay plain text, so a value unknown here needs
 * no enumerator.
 */
#include "models/memory/MemoryProposal.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

MemoryProposalDocument MemoryProposalDocument::fromJson(const json::Reader &r)
{
    return MemoryProposalDocument{
        .title = r.required<QString>("title"),
        .memories = r.required<int>("memories"),
        .sharedWyrle = r.optional<bool>("shared_wyrle"),
    };
}

MemoryProposal MemoryProposal::fromJson(const json::Reader &r)
{
    // Designated initializers must keep the order in which the header declares the members.
    return MemoryProposal{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .content = r.required<QString>("proposed_content"),
        .scope = r.optional<QString>("scope"),
        .status = r.required<QString>("status"),
        .unreadable = r.optional<bool>("unreadable"),
        .sourceDocument = r.optional<Document>("source_document"),
        .targetMemoryId = r.optional<QString>("target_memory_id"),
        .stale = r.optional<bool>("stale"),
        .viaKey = r.optional<AccessKey>("via_key"),
    };
}

bool MemoryProposal::isAboutUser() const
{
    // Either test is enough. An absent scope compares unequal to "user", so it needs no check of
    // its own.
    return wyrleId == personalWyrleId || scope == QStringLiteral("user");
}

MemoryProposalReviewRequest MemoryProposalReviewRequest::decision(bool approve)
{
    return {.action = approve ? QStringLiteral("approve") : QStringLiteral("reject")};
}

QJsonObject MemoryProposalReviewRequest::toJson() const
{
    json::Writer w;
    // decision(false) ends up here as {"action": "reject"}.
    w.always("action", action);
    return w.object();
}

} // namespace quorell
