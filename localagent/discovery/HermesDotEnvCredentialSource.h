#pragma once

#include "localagent/discovery/LocalGatewayCredentialSource.h"
#include "localagent/discovery/LocalGatewayFiles.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace quorell {

// Reads the port and key of the Hermes API server the user runs from the
// ".env" in its home ("HERMES_HOME", else ".hermes" in the user's home),
// only when a folder the user granted holds that file. Every read is made
// afresh; the key is never logged. Main thread only.
class HermesDotEnvCredentialSource final : public LocalGatewayCredentialSource
{
public:
    explicit HermesDotEnvCredentialSource(LocalGatewayFiles files)
        : m_files(std::move(files))
    {
    }

    QString configDirectory() const override;
    // "API_SERVER_KEY".
    std::optional<QString> apiKey() const override;
    // "API_SERVER_PORT" as a decimal integer.
    std::optional<qint64> port() const override;

    // The value of one key of the ".env"; nothing when the file is not
    // granted, cannot be read as UTF-8 or does not set the key.
    std::optional<QString> readValue(const QString &key) const;

    // The value of the first line "KEY=value" whose key is exactly key
    // (blank lines and "#" comments skipped, no "export" prefix), trimmed,
    // with one pair of matching surrounding quotes removed; nothing when that
    // value is empty, even if a later line sets the key again.
    static std::optional<QString> dotEnvValue(QStringView text, const QString &key);

private:
    LocalGatewayFiles m_files;
};

} // namespace quorell
