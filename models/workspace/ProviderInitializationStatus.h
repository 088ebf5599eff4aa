#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One model a provider offers, as the model pickers list it. Identified by `id`.
struct ModelMetadata
{
    QString id{};
    std::optional<QString> name{};
    std::optional<QString> provider{};
    // Context window, in tokens.
    std::optional<qint64> contextLength{};
    std::optional<bool> supportsTemperature{};
    std::optional<bool> supportsMaxTokens{};
    // True keeps the model out of the pickers.
    std::optional<bool> pickerHidden{};

    static auto jsonFields(); // ProviderInitializationStatusFields.h
    static ModelMetadata fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ModelMetadata &, const ModelMetadata &) = default;
};

// The backend's reply on a provider account's initialization: read only.
struct ProviderInitializationStatus
{
    // From "provider_account_id", else "account_id".
    QString providerAccountId{};
    // Passed through as the backend words it.
    QString status{};
    // From "model_metadata", else "models"; empty when neither is sent.
    QList<ModelMetadata> modelMetadata{};
    // The test's verdict on the catalog, kept only alongside a model list.
    std::optional<bool> modelCatalogComplete{};
    std::optional<QString> recommendedModel{};

    static ProviderInitializationStatus fromJson(const json::Reader &r);
};

} // namespace quorell
