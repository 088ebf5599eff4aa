/*
 * Reads the helper's private JSON file and takes from it the port and secret for reaching the
 * helper. A lookup opens, checks and parses the file anew, and parseEndpoint then validates the
 * values. A step that fails gives nullopt, so callers cannot tell a missing file from a bad one.
 * helperFileEndpoint wraps the lookup as the provider that ClaudeHelperClient calls for each
 * request.
 */
#include "localagent/claude/ClaudeHelperFile.h"

#include "localagent/dispatch/ToolCallArguments.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorell::ClaudeHelperFile {

namespace {

// The file holds three small values; anything far larger is not the helper's.
constexpr qint64 maximumFileBytes = 64 * 1024;

// The bytes of the file when this user's helper can have written it: our own
// regular file, closed to everybody else, since it holds the bearer secret
// and names the port our requests go to.
std::optional<QByteArray> readOwnPrivateFile(const QString &path)
{
    // Non-blocking, so that a FIFO in its place never holds the read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    // O_NOFOLLOW makes a symbolic link in the file's place fail here as well; links among the
    // parent folders are still followed.
    if (fd < 0)
        return std::nullopt;
    QFile file;
    // Once opened, the QFile closes the descriptor on every return below; when opening fails that
    // is still up to us.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    struct stat info
    {};
    // Asks the open descriptor and not the path, so the file checked is the file read even if the
    // path is replaced meanwhile. The mask 077 covers all group and other bits: mode 0600 passes,
    // 0640 does not.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
        return std::nullopt;
    // Asks for one byte beyond the limit so that a larger file shows: 65536 bytes pass, 65537 are
    // refused.
    QByteArray bytes = file.read(maximumFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maximumFileBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

QString standardContainerFolder(const QString &runtimeFolder)
{
    // An empty folder would otherwise give a path relative to the current directory.
    if (runtimeFolder.isEmpty())
        return {};
    return QDir(runtimeFolder).filePath(QStringLiteral("group.com.quorell.app"));
}

std::optional<QJsonObject> read(const Location &location)
{
    if (location.devSlot || location.containerFolder.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> bytes =
        readOwnPrivateFile(QDir(location.containerFolder).filePath(QStringLiteral("helper.json")));
    if (!bytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<ClaudeHelperClient::Endpoint> parseEndpoint(const QJsonObject &file)
{
    const std::optional<qint64> port = ToolCallArguments::integerValue(file.value(QLatin1StringView("port")));
    const std::optional<QString> secret = ToolCallArguments::stringArgument(file, QLatin1StringView("secret"));
    // The range is checked on the 64-bit value, before the cast to int: 4294967297 would otherwise
    // shrink to port 1.
    if (!port || *port < 1 || *port > 65535 || !secret || secret->isEmpty())
        return std::nullopt;
    return ClaudeHelperClient::Endpoint{.port = int(*port), .secret = *secret};
}

ClaudeHelperClient::EndpointProvider helperFileEndpoint(Location location)
{
    // The lambda owns its location and reads the file on each call, so it can outlive its maker
    // and notices a new port or secret.
    return [location = std::move(location)]() -> std::optional<ClaudeHelperClient::Endpoint> {
        const std::optional<QJsonObject> file = read(location);
        return file ? parseEndpoint(*file) : std::nullopt;
    };
}

// Endpoint and pid come from a single read, so they describe the same state of the file. Two reads
// could pair an old port with a new pid across a restart.
std::optional<EndpointAndPid> helperFileEndpointAndPid(const Location &location)
{
    const std::optional<QJsonObject> file = read(location);
    if (!file)
        return std::nullopt;
    const std::optional<ClaudeHelperClient::Endpoint> endpoint = parseEndpoint(*file);
    const std::optional<qint64> pid = ToolCallArguments::integerValue(file->value(QLatin1StringView("pid")));
    if (!endpoint || !pid)
        return std::nullopt;
    return EndpointAndPid{.endpoint = *endpoint, .pid = *pid};
}

} // namespace quorell::ClaudeHelperFile
