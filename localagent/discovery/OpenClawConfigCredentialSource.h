#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class FileAccessManager;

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
class OpenClawConfigCredentialSource
{
public:
    // A larger file is no configuration of ours and is not read.
    static constexpr qint64 maximumConfigBytes = 1'048'576;

    struct Dependencies
    {
        // The path of the granted folder that holds the path, if any.
        std::function<std::optional<QString>(const QString &path)> folderContaining;
        // A variable of the process environment, when it is set.
        std::function<std::optional<QString>(const char *name)> environmentValue;
        // The user's real home folder.
        QString realHome{};

        // The user's grants (the manager must outlive the source), the
        // process environment and the password database's home.
        static Dependencies live(const FileAccessManager &files);
    };

    explicit OpenClawConfigCredentialSource(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

    // The folder of the configuration: "OPENCLAW_HOME" when it is set, else
    // the real home + "/.openclaw".
    QString configDirectory() const;
    // Nothing when no granted folder holds the file, or it is no regular
    // file, cannot be read, is too large or holds no gateway object.
    std::optional<OpenClawGatewayConfig> readGatewayConfig() const;

    // "gateway"."port" when it is an integer; "gateway"."auth"."token" when
    // it is a string and "auth"."mode", lower-cased, is "token" or there is
    // no mode. Nothing for text that is not a JSON object with an object
    // "gateway".
    static std::optional<OpenClawGatewayConfig> parseGatewayConfig(QByteArrayView json);

private:
    Dependencies m_deps;
};

} // namespace quorell
