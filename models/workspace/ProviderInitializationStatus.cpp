#include "models/workspace/ProviderInitializationStatus.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/ProviderInitializationStatusFields.h"
#include "base/json/Reader.h"

namespace quorell {

namespace {

// What the backend's connection test found out about the model catalog.
struct CatalogEvidence
{
    std::optional<bool> modelCatalogComplete{};

    static CatalogEvidence fromJson(const json::Reader &r)
    {
        return CatalogEvidence{.modelCatalogComplete = r.optional<bool>("model_catalog_complete")};
    }
};

} // namespace

ModelMetadata ModelMetadata::fromJson(const json::Reader &r)
{
    return json::readFields<ModelMetadata>(r);
}
QJsonObject ModelMetadata::toJson() const
{
    return json::writeFields(*this);
}

ProviderInitializationStatus ProviderInitializationStatus::fromJson(const json::Reader &r)
{
    ProviderInitializationStatus result;
    result.status = r.required<QString>("status");

    // The first key that is present wins, even when its text is empty; a
    // wrongly typed first key fails without looking at the second.
    if (auto id = r.optional<QString>("provider_account_id"))
        result.providerAccountId = std::move(*id);
    else if (auto fallback = r.optional<QString>("account_id"))
        result.providerAccountId = std::move(*fallback);
    else
        r.fail(QStringLiteral("Missing provider_account_id / account_id"));

    auto models = r.optional<QList<ModelMetadata>>("model_metadata");
    if (!models)
        models = r.optional<QList<ModelMetadata>>("models");

    const std::optional<CatalogEvidence> evidence = r.tolerant<CatalogEvidence>("test_result");
    if (models) {
        result.modelMetadata = std::move(*models);
        // Evidence without a model list counts for nothing.
        if (evidence)
            result.modelCatalogComplete = evidence->modelCatalogComplete;
    }

    result.recommendedModel = r.optional<QString>("recommended_model");
    return result;
}

} // namespace quorell
