#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

struct Asset;
struct ImplementationBriefDecodeResult;

// One asset a brief draws on. id is the asset id when the brief names one,
// else a fresh upper-case UUID made at each read, so two reads of one brief
// give unequal values; id is never written.
struct BriefSourceAsset
{
    QString id{};
    std::optional<QString> assetId{};
    QString title{};
    std::optional<AssetType> type{};

    static BriefSourceAsset fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const BriefSourceAsset &) const = default;
};

size_t qHash(const BriefSourceAsset &asset, size_t seed = 0);

// One named design value. id is a fresh upper-case UUID made at each read and
// never written.
struct BriefDesignToken
{
    QString id{};
    QString name{};
    std::optional<QString> value{};

    static BriefDesignToken fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const BriefDesignToken &) const = default;
};

size_t qHash(const BriefDesignToken &token, size_t seed = 0);

// Where the work is to land.
struct BriefTarget
{
    std::optional<QString> platform{};
    std::optional<QString> framework{};
    std::optional<QString> repo{};
    std::optional<QString> pathHint{};

    static auto jsonFields(); // ImplementationBriefFields.h
    static BriefTarget fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Platform and framework joined by ", ", leaving out an absent or empty
    // one (not trimmed); none when neither is left.
    std::optional<QString> stackLabel() const;

    bool operator==(const BriefTarget &) const = default;
};

// The hand-off note of an "implementation_brief" asset, carried as JSON text
// in the asset's description. Read strictly: a wrong type anywhere, list
// elements included, fails the whole brief.
struct ImplementationBrief
{
    using DecodeResult = ImplementationBriefDecodeResult;

    std::optional<QString> summary{};
    QList<BriefSourceAsset> sourceAssets{};
    std::optional<QString> componentTree{};
    QStringList acceptanceCriteria{};
    std::optional<BriefTarget> target{};
    QList<BriefDesignToken> designTokens{};
    std::optional<QString> layoutNotes{};
    std::optional<QString> responsiveNotes{};
    std::optional<QString> constraints{};
    std::optional<QString> interactionNotes{};
    std::optional<QString> accessibilityNotes{};

    static auto jsonFields(); // ImplementationBriefFields.h
    static ImplementationBrief fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Nothing to show: a blank summary, no lists, no target, and no other
    // text of any length (those are not trimmed).
    bool isEmpty() const;

    // The brief an asset's description holds, if the asset is a brief.
    static DecodeResult decode(const Asset &asset);
    // The brief of a successful decode that is not empty.
    static std::optional<ImplementationBrief> structured(const Asset &asset);
    // The trimmed description of a brief asset whose description is not
    // brief JSON; none when blank or for any other outcome.
    static std::optional<QString> unstructuredText(const Asset &asset);
    // The brief as Markdown for a document app: the unstructured text as it
    // is, else one "## " section per filled part; none for another kind of
    // asset or when nothing is filled.
    static std::optional<QString> markdown(const Asset &asset);

    bool operator==(const ImplementationBrief &) const = default;
};

// What reading a brief out of an asset gave. brief is set only for success,
// and only when the brief is not empty.
struct ImplementationBriefDecodeResult
{
    enum class Kind { success, notApplicable, failed };

    Kind kind{Kind::notApplicable};
    std::optional<ImplementationBrief> brief{};

    static ImplementationBriefDecodeResult success(std::optional<ImplementationBrief> brief)
    {
        return {Kind::success, std::move(brief)};
    }
    static ImplementationBriefDecodeResult notApplicable() { return {Kind::notApplicable, std::nullopt}; }
    static ImplementationBriefDecodeResult failed() { return {Kind::failed, std::nullopt}; }

    bool operator==(const ImplementationBriefDecodeResult &) const = default;
};

} // namespace quorell
