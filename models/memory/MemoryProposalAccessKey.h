#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The workspace access key a memory proposal or a key question came through.
// Two keys without a label are equal.
struct MemoryProposalAccessKey
{
    std::optional<QString> label{};

    static auto jsonFields(); // MemoryProposalAccessKeyFields.h
    static MemoryProposalAccessKey fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    friend bool operator==(const MemoryProposalAccessKey &, const MemoryProposalAccessKey &) = default;
};

// Who came through an access key, for display: "Key “label”", or "An access
// key" when the label is absent or empty. The label is shown untrimmed.
QString accessKeyDisplayName(const std::optional<QString> &label);

} // namespace quorell
