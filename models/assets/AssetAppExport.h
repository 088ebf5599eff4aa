#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The app an asset was exported to. No fallback: any other text, another
// letter case included, fails the export.
enum class AssetAppExportApp { notion, googleDocs, googleSlides, slack };

constexpr auto rawValues(AssetAppExportApp)
{
    using A = AssetAppExportApp;
    return std::to_array<json::RawValue<A>>({{A::notion, "notion"}, {A::googleDocs, "google_docs"},
        {A::googleSlides, "google_slides"}, {A::slack, "slack"}});
}

// One copy of an asset made in a connected app, as the backend records it.
// Decoded only; identified by id, equal and hashed over every field.
struct AssetAppExport
{
    using App = AssetAppExportApp;

    QString id{};
    App app{App::notion};
    // Where the copy lives in the app.
    QUrl externalURL{};
    QDateTime createdAt{};
    std::optional<QString> createdByName{};
    bool createdByYou{false};
    // The asset changed after the copy was made.
    bool sourceChanged{false};
    // The app's connection no longer exists.
    bool disconnected{false};

    static AssetAppExport fromJson(const json::Reader &r);

    // "You", the maker's trimmed name, or "A wyrle member".
    QString creatorLabel() const;
    // "Current" or "Out of date", after "Disconnected · " when the app is gone.
    QString statusLabel() const;

    bool operator==(const AssetAppExport &) const = default;
};

size_t qHash(const AssetAppExport &appExport, size_t seed = 0);

} // namespace quorell
