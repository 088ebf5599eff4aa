#include "models/memory/MemoryProposalAccessKey.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

MemoryProposalAccessKey MemoryProposalAccessKey::fromJson(const json::Reader &r)
{
    return {.label = r.optional<QString>("label")};
}

QJsonObject MemoryProposalAccessKey::toJson() const
{
    json::Writer w;
    w.whenPresent("label", label);
    return w.object();
}

QString accessKeyDisplayName(const std::optional<QString> &label)
{
    if (!label || label->isEmpty())
        return QStringLiteral("An access key");
    return QStringLiteral("Key \u201C") + *label + QStringLiteral("\u201D");
}

} // namespace quorell
