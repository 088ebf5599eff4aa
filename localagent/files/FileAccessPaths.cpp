/*
 * Turns a path as written into the real place it reaches, walking it component by component and
 * following links itself, so that a path whose end does not exist yet still gets an answer. The
 * tilde is expanded first, then the text is made absolute and cleaned, and only then is the file
 * system asked. Nothing is cached, so a result describes the links as they stood during the call.
 * The password database serves both "~name" and the user's real home.
 */
#include "localagent/files/FileAccessPaths.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <vector>

namespace quorell::fileaccess {

namespace {

// The home directory of the password database's entry, when it has one.
std::optional<QString> passwordDatabaseHome(const QByteArray *name)
{
    // sysconf gives -1 when the system states no size, and 16384 bytes are used then. The strings
    // of the entry point into this buffer, so the home is decoded into a QString before the buffer
    // goes away.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    passwd entry{};
    passwd *found = nullptr;
    const int failed = name ? ::getpwnam_r(name->constData(), &entry, buffer.data(), buffer.size(), &found)
                            : ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
    // A user that does not exist is no error for these calls: they return 0 and leave found null.
    // An empty home field counts as having none.
    if (failed != 0 || !found || !found->pw_dir || !*found->pw_dir)
        return std::nullopt;
    return QFile::decodeName(found->pw_dir);
}

std::optional<QString> linkDestination(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // readlink cuts a long destination without an error and writes no terminator. A length equal
    // to the buffer size may therefore mean a cut, so a destination of 256 bytes is read again
    // with room for 512.
    QByteArray destination(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(encoded.constData(), destination.data(), size_t(destination.size()));
        if (length < 0)
            return std::nullopt;
        if (length < destination.size()) {
            destination.truncate(length);
            return QFile::decodeName(destination);
        }
        destination.resize(destination.size() * 2);
    }
}

} // namespace

QString expandingTilde(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // For "~root/x" the slash is at 5, so the user is the 4 characters "root" and the rest is
    // "/x". Without a slash, everything after the tilde is the user.
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.sliced(slash);
    if (user.isEmpty())
        return QDir::homePath() + rest;
    const QByteArray name = QFile::encodeName(user);
    if (const std::optional<QString> home = passwordDatabaseHome(&name))
        return *home + rest;
    return path;
}

QString appendingPathComponent(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return folder;
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

RealPathResolution resolveRealPath(const QString &path, int hops)
{
    QString start = expandingTilde(path);
    if (!start.startsWith(u'/'))
        start = appendingPathComponent(QDir::currentPath(), start);
    // Cleaning works on the text alone: "/a/link/../b" becomes "/a/b" before anything is known
    // about where the link leads.
    QStringList pending = QDir::cleanPath(start).split(u'/', Qt::SkipEmptyParts);

    // real never holds a link, except the one left when the hops ran out.
    QString real = QStringLiteral("/");
    // Holds the components from the first one that lstat could not reach, whatever the error.
    // While it is not empty, names are added here without asking the file system.
    QStringList missing;
    bool linkLeft = false;
    int hopsLeft = hops;
    for (qsizetype index = 0; index < pending.size(); ++index) {
        const QString component = pending.at(index);
        if (component == u".")
            continue;
        if (component == u"..") {
            // A ".." takes back a missing component first, and climbs the real path only when none
            // is left.
            if (!missing.isEmpty())
                missing.removeLast();
            else
                real = parentFolder(real);
            continue;
        }
        if (!missing.isEmpty()) {
            missing.append(component);
            continue;
        }
        const QString candidate = appendingPathComponent(real, component);
        struct stat status = {};
        if (::lstat(QFile::encodeName(candidate).constData(), &status) != 0) {
            missing.append(component);
            continue;
        }
        const std::optional<QString> destination = S_ISLNK(status.st_mode) ? linkDestination(candidate) : std::nullopt;
        if (!destination) {
            real = candidate;
            continue;
        }
        // With the hops used up, the link is kept as an ordinary component and the walk goes on.
        // This bounds the loop when links point at each other; linkLeft tells the caller that the
        // path is not fully resolved.
        if (hopsLeft == 0) {
            real = candidate;
            linkLeft = true;
            continue;
        }
        --hopsLeft;
        if (destination->startsWith(u'/'))
            real = QStringLiteral("/");
        QStringList expanded = destination->split(u'/', Qt::SkipEmptyParts);
        // The destination takes the link's place in front of what is still pending, and the walk
        // restarts. For "/a/l/x" with l leading to "../b", real is "/a" and pending becomes "..",
        // "b", "x", which gives "/b/x". An absolute destination has reset real to "/" before that.
        expanded += pending.sliced(index + 1);
        pending = std::move(expanded);
        index = -1;
    }
    QString resolved = real;
    for (const QString &component : std::as_const(missing))
        resolved = appendingPathComponent(resolved, component);
    return {resolved, linkLeft};
}

QString resolvedRealPath(const QString &path, int hops)
{
    return resolveRealPath(path, hops).path;
}

bool isAtOrUnder(const QString &path, const QString &folder)
{
    // The added slash keeps "/a/bc" out of "/a/b". The folder has to come without a trailing
    // slash, or its children will not match.
    return path == folder || path.startsWith(folder + u'/');
}

QString parentFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.first(slash);
}

QString lastPathComponent(const QString &path)
{
    QStringView text(path);
    // Stops at one character so that "/" survives: "/a/b/" is trimmed to "/a/b" and gives "b",
    // while "/" is returned whole.
    while (text.size() > 1 && text.endsWith(u'/'))
        text.chop(1);
    const qsizetype slash = text.lastIndexOf(u'/');
    return (slash < 0 || text.size() == 1 ? text : text.sliced(slash + 1)).toString();
}

QString realHomeDirectory()
{
    return passwordDatabaseHome(nullptr).value_or(QDir::homePath());
}

bool isSandboxed()
{
    return QDir::homePath().contains(u"/Library/Containers/");
}

bool isUsablePath(const QString &path)
{
    return !path.contains(QChar(u'\0')) && QStringView(path).isValidUtf16();
}

} // namespace quorell::fileaccess
