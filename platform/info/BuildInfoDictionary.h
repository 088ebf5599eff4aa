#pragma once

#include "platform/info/InfoDictionary.h"

#include <QtCore/QHash>

#include <functional>

namespace quorell {

// The Info keys baked in by CMake (cmake/BuildInfo.cmake).
//
// Environment override: only when the baked APP_ENV is "development", the
// environment variables QUORELL_API_URL, QUORELL_DEV_SLOT,
// QUORELL_IDENTITY_ORIGIN, QUORELL_IDENTITY_API_KEY and
// QUORELL_LOCAL_PROVIDER_PORTS, when set and not empty, replace the baked
// keys of the same name (the run command points a development build at a
// local backend, its identity endpoint and its model server this way). The generic names
// APP_ENV, API_BASE_URL and API_URL are never read from the environment:
// they are common in developers' shells and would silently redirect the app.
// Staging and production builds never read the environment.
class BuildInfoDictionary final : public InfoDictionary
{
public:
    struct Values
    {
        QHash<QString, QString> keys; // Info key -> baked text; empty = absent
        QString version;
        QString buildNumber;
    };
    using Environment = std::function<std::optional<QString>(const QString &name)>;

    // The values of this build, with the process environment.
    BuildInfoDictionary();
    BuildInfoDictionary(Values values, Environment environment);

    std::optional<QString> value(const QString &key) const override;
    QString version() const override { return m_values.version; }
    QString buildNumber() const override { return m_values.buildNumber; }

private:
    Values m_values;
    Environment m_environment;
    bool m_developmentBuild = false;
};

} // namespace quorell
