#pragma once

#include "base/json/Codec.h"
#include "base/json/RawValue.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>

#include <array>

namespace quorell {

// The review status of an asset. Read on its own, a string that is none of
// the raw values gives `unknown` rather than an error.
enum class AssetStatus { draft, proposed, approved, superseded, archived, failed, unknown };

constexpr auto rawValues(AssetStatus)
{
    using S = AssetStatus;
    return std::to_array<json::RawValue<S>>({{S::draft, "draft"}, {S::proposed, "proposed"}, {S::approved, "approved"},
        {S::superseded, "superseded"}, {S::archived, "archived"}, {S::failed, "failed"}, {S::unknown, "unknown"}});
}

// Who can read an asset's content: sealed with the wyrle's workspace key, or
// with an asset key the service manages. Tolerant like AssetStatus.
enum class AssetCustody { serverBlind, serverReadable, unknown };

constexpr auto rawValues(AssetCustody)
{
    using C = AssetCustody;
    return std::to_array<json::RawValue<C>>(
        {{C::serverBlind, "server_blind"}, {C::serverReadable, "server_readable"}, {C::unknown, "unknown"}});
}

// The case of a raw text of a tolerant enumeration, exact and case-sensitive;
// any other text gives `unknown`. The record beside it keeps the text itself.
template <json::RawValueEnum E>
E caseOrUnknown(QStringView raw)
{
    return json::fromRawValue<E>(raw).value_or(E::unknown);
}

// The type of an asset: an open set of words, kept as received.
struct AssetType
{
    QString rawValue{};

    bool operator==(const AssetType &) const = default;
};

inline size_t qHash(const AssetType &type, size_t seed = 0)
{
    return ::qHash(type.rawValue, seed);
}

// The state of sealing an asset again under the permanent workspace key: an
// open set of words ("not_required", "pending", "failed", "reconciled").
struct AssetReconciliationStatus
{
    QString rawValue{};

    static AssetReconciliationStatus notRequired() { return {QStringLiteral("not_required")}; }

    bool operator==(const AssetReconciliationStatus &) const = default;
};

inline size_t qHash(const AssetReconciliationStatus &status, size_t seed = 0)
{
    return ::qHash(status.rawValue, seed);
}

// The status of an asset proposal.
enum class AssetProposalStatus { open, approved, withdrawn, deleted };

constexpr auto rawValues(AssetProposalStatus)
{
    using S = AssetProposalStatus;
    return std::to_array<json::RawValue<S>>(
        {{S::open, "open"}, {S::approved, "approved"}, {S::withdrawn, "withdrawn"}, {S::deleted, "deleted"}});
}

} // namespace quorell

namespace quorell::json {

// A tolerant enumeration as a single JSON string: a string that is no raw
// value reads as `unknown` (a value that is no string still fails), and
// `unknown` writes "unknown".
template <RawValueEnum E>
struct TolerantCaseCodec
{
    static E read(const Value &value, const Location &where)
    {
        return caseOrUnknown<E>(Codec<QString>::read(value, where));
    }
    static QJsonValue write(E value) { return QJsonValue(rawValue(value)); }
};

template <>
struct Codec<AssetStatus> : TolerantCaseCodec<AssetStatus>
{
};

template <>
struct Codec<AssetCustody> : TolerantCaseCodec<AssetCustody>
{
};

template <>
struct Codec<AssetType>
{
    static AssetType read(const Value &value, const Location &where);
    static QJsonValue write(const AssetType &value) { return value.rawValue; }
};

template <>
struct Codec<AssetReconciliationStatus>
{
    static AssetReconciliationStatus read(const Value &value, const Location &where);
    static QJsonValue write(const AssetReconciliationStatus &value) { return value.rawValue; }
};

} // namespace quorell::json
