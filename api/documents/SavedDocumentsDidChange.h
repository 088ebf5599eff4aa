#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The saved documents of a wyrle changed; none names no wyrle.
struct SavedDocumentsDidChange
{
    static constexpr QLatin1StringView name{"savedDocumentsDidChange"};
    std::optional<QString> wyrleId{};
};

} // namespace quorell
