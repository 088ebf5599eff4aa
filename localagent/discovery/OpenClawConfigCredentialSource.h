#pragma once

#include "localagent/discovery/LocalGatewayCredentialSource.h"
#include "localagent/discovery/LocalGatewayFiles.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the local OpenClaw configuration says of its gateway.
struct OpenClawGatewayConfig
{
    std::optional<qint64> port{};
    // Only under the token mode of authentication.
    std::optional<QString> token{};

    friend bool operator==(const OpenClawGatewayConfig &, const OpenClawGatewayConfig &) = default;
};

// Reads the gateway port and token of the OpenClaw runtime the user runs
// from its "openclaw.json", in the folder named by "OPENCLAW_HOME" or else
// ".openclaw" in the user's home, and only when a folder the user granted
// holds that file. Every read is made afresh; nothing is kept. The token is
// a secret: it is never logged. Main thread only.
class OpenClawConfigCredentialSource final : public LocalGatewayCredentialSource
{
public:
    using Dependencies = LocalGatewayFiles;

    static constexpr qint64 maximumConfigBytes = LocalGatewayFiles::maximumFileBytes;

    explicit OpenClawConfigCredentialSource(Dependencies dependencies)
        : m_files(std::move(dependencies))
    {
    }

    // "OPENCLAW_HOME" when it is set, else the real home + "/.openclaw".
    QString configDirectory() const override;
    // The token of readGatewayConfig.
    std::optional<QString> apiKey() const override;
    // The port of readGatewayConfig.
    std::optional<qint64> port() const override;

    // Nothing when no granted folder holds the file, or it is no regular
    // file, cannot be read, is too large or holds no gateway object.
    std::optional<OpenClawGatewayConfig> readGatewayConfig() const;

    // "gateway"."port" when it is an integer; "gateway"."auth"."token" when
    // it is a string and "auth"."mode", lower-cased, is "token" or there is
    // no mode. Nothing for text that is not a JSON object with an object
    // "gateway".
    static std::optional<OpenClawGatewayConfig> parseGatewayConfig(QByteArrayView json);

private:
    LocalGatewayFiles m_files;
};

} // namespace quorell
