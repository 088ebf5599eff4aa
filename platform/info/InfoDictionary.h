#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The names of the build-time configuration keys.
namespace InfoKey {
inline constexpr QLatin1String appEnv{"APP_ENV"};
inline constexpr QLatin1String quorellApiUrl{"QUORELL_API_URL"};
inline constexpr QLatin1String apiBaseUrl{"API_BASE_URL"};
inline constexpr QLatin1String apiUrl{"API_URL"};
inline constexpr QLatin1String devSlot{"QUORELL_DEV_SLOT"};
inline constexpr QLatin1String sourceSha{"QUORELL_SOURCE_SHA"};
// The backend origin of each environment, set by the deployment.
inline constexpr QLatin1String developmentOrigin{"QUORELL_DEVELOPMENT_ORIGIN"};
inline constexpr QLatin1String stagingOrigin{"QUORELL_STAGING_ORIGIN"};
inline constexpr QLatin1String productionOrigin{"QUORELL_PRODUCTION_ORIGIN"};
} // namespace InfoKey

// Build-time configuration: the Info keys above plus the version. A key that
// the build left empty is absent.
class InfoDictionary
{
public:
    virtual ~InfoDictionary() = default;

    virtual std::optional<QString> value(const QString &key) const = 0;
    // The marketing version, e.g. "0.1.0".
    virtual QString version() const = 0;
    // The build number, e.g. "42".
    virtual QString buildNumber() const = 0;
};

} // namespace quorell
