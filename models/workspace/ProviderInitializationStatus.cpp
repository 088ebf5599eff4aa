#include "models/workspace/ProviderInitializationStatus.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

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
    return ModelMetadata{
        .id = r.required<QString>("id"),
        .name = r.optional<QString>("name"),
        .provider = r.optional<QString>("provider"),
        .contextLength = r.optional<qint64>("context_length"),
        .supportsTemperature = r.optional<bool>("supports_temperature"),
        .supportsMaxTokens = r.optional<bool>("supports_max_tokens"),
        .pickerHidden = r.optional<bool>("picker_hidden"),
    };
}

QJsonObject ModelMetadata::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("name", name);
    w.whenPresent("provider", provider);
    w.whenPresent("context_length", contextLength);
    w.whenPresent("supports_temperature", supportsTemperature);
    w.whenPresent("supports_max_tokens", supportsMaxTokens);
    w.whenPresent("picker_hidden", pickerHidden);
    return w.object();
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
