#pragma once

// The wire fields of the records of ProviderInitializationStatus.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/ProviderInitializationStatus.h"

namespace quorell {

inline auto ModelMetadata::jsonFields()
{
    return json::fields(json::required("id", &ModelMetadata::id), json::optional("name", &ModelMetadata::name),
        json::optional("provider", &ModelMetadata::provider),
        json::optional("context_length", &ModelMetadata::contextLength),
        json::optional("supports_temperature", &ModelMetadata::supportsTemperature),
        json::optional("supports_max_tokens", &ModelMetadata::supportsMaxTokens),
        json::optional("picker_hidden", &ModelMetadata::pickerHidden));
}

} // namespace quorell
