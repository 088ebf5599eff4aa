#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// One presentation of the add-AI-connection sheet, for a provider or none.
struct AddProviderKeyRequest
{
    QUuid id;
    std::optional<QString> provider;

    friend bool operator==(const AddProviderKeyRequest &, const AddProviderKeyRequest &) = default;
};

} // namespace quorell
