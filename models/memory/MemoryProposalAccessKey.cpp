/*
 * Reads and writes an access key through its field list and words its label for display.
 */
#include "models/memory/MemoryProposalAccessKey.h"

#include "base/json/DescribedRecord.h"
#include "models/memory/MemoryProposalAccessKeyFields.h"

namespace quorell {

MemoryProposalAccessKey MemoryProposalAccessKey::fromJson(const json::Reader &r)
{
    return json::readFields<MemoryProposalAccessKey>(r);
}

QJsonObject MemoryProposalAccessKey::toJson() const
{
    return json::writeFields(*this);
}

QString accessKeyDisplayName(const std::optional<QString> &label)
{
    // Tests for absence first, since the rest dereferences the label. One space is not empty, so
    // it is shown quoted.
    if (!label || label->isEmpty())
        return QStringLiteral("An access key");
    return QStringLiteral("Key \u201C") + *label + QStringLiteral("\u201D");
}

} // namespace quorell
