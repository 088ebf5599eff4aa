/*
 * Serves a read by narrowing the path in stages: the arguments, the bounded real path, the open
 * parent folder, the entry's metadata and at last the open file. A failure at one stage ends the
 * call with an error object. Type, link count and size are first looked at by name;
 * openRegularFile then repeats the type and link checks on the descriptor, and the count of bytes
 * read settles the size.
 */
#include "localagent/tools/LocalAgentFileTools.h"

#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFileResults.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// "shell.readFile": the type and size are checked before a byte is read,
// and at most one byte past the limit is ever read.
namespace quorell::LocalAgentFileTools {

namespace {

using detail::errorResult;

QString tooLargeText()
{
    return QStringLiteral("File too large to read in one step.");
}

// Up to limit + 1 bytes, so that a file that grew past the limit shows.
std::optional<QByteArray> readBounded(int fd, qint64 limit, int &error)
{
    QByteArray bytes;
    // For a limit of 1,048,576 the loop asks for 1,048,577 bytes in all. A file of exactly the
    // limit comes back whole and passes; one byte more tells the caller it is too large.
    qint64 wanted = limit + 1;
    char buffer[65536];
    while (wanted > 0) {
        // read may return less than was asked, so the loop goes on until end of file or until
        // wanted reaches 0.
        const ssize_t got = ::read(fd, buffer, size_t(std::min<qint64>(wanted, sizeof buffer)));
        if (got < 0) {
            // A signal came before anything was read. Nothing has been counted yet, so the same
            // request is simply repeated.
            if (errno == EINTR)
                continue;
            error = errno;
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
        wanted -= got;
    }
    return bytes;
}

// The text when the bytes are UTF-8 (a leading byte-order mark kept), else
// their Base64.
QString contentText(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end an error. Otherwise the decoder would hold it
    // back for a next call, and the Base64 branch would not be taken.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes.toBase64());
    return text;
}

} // namespace

QJsonObject runReadFile(const QJsonObject &arguments, const AllowedFolderAccess &access)
{
    const std::optional<QString> path = ToolCallArguments::stringArgument(arguments, QLatin1StringView("path"));
    if (!path || path->isEmpty())
        return errorResult(QStringLiteral("shell.readFile requires path"));
    const std::variant<FileToolTarget, QJsonObject> bounded = detail::boundedTarget(*path, arguments, access);
    if (const auto *refusal = std::get_if<QJsonObject>(&bounded))
        return *refusal;
    // This refers into bounded, which has to live as long as target is used.
    const QString &target = std::get<FileToolTarget>(bounded).target;
    const QString notFound = QStringLiteral("File not found: ") + target;

    // With false no folder is made and the read-only rule is not applied, so read-only places can
    // still be read.
    std::variant<detail::TargetFolder, detail::FolderFailure> folder =
        detail::openTargetFolder(std::get<FileToolTarget>(bounded), access, false);
    if (const auto *failure = std::get_if<detail::FolderFailure>(&folder))
        return detail::folderFailureResult(*failure, target, notFound);
    const detail::TargetFolder &parent = std::get<detail::TargetFolder>(folder);
    struct stat status = {};
    if (::fstatat(parent.folder.get(), parent.name.constData(), &status, 0) != 0)
        return errorResult(notFound, target);
    if (S_ISDIR(status.st_mode))
        return errorResult(QStringLiteral("Path is a directory, not a file: ") + target, target);
    if (!S_ISREG(status.st_mode))
        return errorResult(detail::notRegularFileText(target), target);
    if (detail::hasOtherNames(status))
        return detail::otherNamesResult(target);
    // Spares reading a file already known to be too large. It cannot be the last word, as the file
    // may grow and many files under /proc report a size of 0.
    if (status.st_size > readLimit)
        return errorResult(tooLargeText(), target);

    // Not blocking and not following a link: what was checked may have been
    // swapped for a FIFO or a link since.
    std::variant<UniqueFileDescriptor, QJsonObject> opened =
        detail::openRegularFile(parent, target, O_RDONLY | O_NONBLOCK);
    if (const auto *failure = std::get_if<QJsonObject>(&opened))
        return *failure;
    const UniqueFileDescriptor file = std::get<UniqueFileDescriptor>(std::move(opened));
    int error = 0;
    const std::optional<QByteArray> bytes = readBounded(file.get(), readLimit, error);
    if (!bytes)
        return errorResult(detail::systemErrorDescription("read", target, error), target);
    if (bytes->size() > readLimit)
        return errorResult(tooLargeText(), target);

    // "size" counts the file's bytes, not the characters of "content": the bytes FF FE FD give
    // size 3 but four Base64 characters.
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("path"), target},
        {QStringLiteral("content"), contentText(*bytes)},
        {QStringLiteral("size"), qint64(bytes->size())},
    };
}

} // namespace quorell::LocalAgentFileTools
