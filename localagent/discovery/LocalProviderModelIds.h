#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <optional>

namespace quorell::LocalProviderDiscovery {

// The model ids of an OpenAI-style model list ({"data": [{"id": ...}]}):
// each entry's "id" that is a text, in order, empty and repeated ones kept;
// entries without one are skipped. Nothing when the body is no JSON object
// or its "data" is missing or not an array of objects only.
std::optional<QStringList> parseModelIds(const QByteArray &body);

} // namespace quorell::LocalProviderDiscovery
