#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// Where an agent runtime the user runs keeps its port and access key, read
// from its own files on this computer. Every call reads afresh; a missing
// grant or an unreadable file is simply nothing. Main thread only.
class LocalGatewayCredentialSource
{
public:
    virtual ~LocalGatewayCredentialSource() = default;

    // The runtime's home folder, which a granted folder must cover.
    virtual QString configDirectory() const = 0;
    // A secret: never logged.
    virtual std::optional<QString> apiKey() const = 0;
    virtual std::optional<qint64> port() const = 0;
};

} // namespace quorell
