#include "localagent/shell/LocalAgentShellBoundary.h"

#include "localagent/files/BeneathOpening.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace quorell::LocalAgentShellHelper {

namespace {

// The kernel headers here name the rights up to ABI 2; ABI 3 added this one.
constexpr quint64 accessTruncate = quint64(1) << 14;

constexpr quint64 accessFirstABI = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
    | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR
    | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
    | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
    | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
// What a rule on a file, not a folder, may grant.
constexpr quint64 fileAccess =
    LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE | accessTruncate;
constexpr quint64 readAndRun = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr quint64 readOnly = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// The file system rights the kernel's ABI knows; the network is left alone.
quint64 handledAccess(int abi)
{
    quint64 access = accessFirstABI;
    if (abi >= 2)
        access |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        access |= accessTruncate;
    return access;
}

struct SystemPlace
{
    const char *path;
    quint64 access;
};

// Places of the system every command may use; those this system lacks are
// left out. Links are followed: the system owns them (the name resolver's
// settings often lead into /run).
constexpr SystemPlace systemPlaces[] = {
    {"/usr", readAndRun},
    {"/bin", readAndRun},
    {"/sbin", readAndRun},
    {"/lib", readAndRun},
    {"/lib32", readAndRun},
    {"/lib64", readAndRun},
    {"/libx32", readAndRun},
    {"/etc", readAndRun},
    {"/opt", readAndRun},
    {"/proc", readOnly},
    {"/sys", readOnly},
    {"/etc/resolv.conf", LANDLOCK_ACCESS_FS_READ_FILE},
    {"/dev/null", LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE | accessTruncate},
    {"/dev/zero", LANDLOCK_ACCESS_FS_READ_FILE},
    {"/dev/random", LANDLOCK_ACCESS_FS_READ_FILE},
    {"/dev/urandom", LANDLOCK_ACCESS_FS_READ_FILE},
};

// The place lies inside the folder, not at it ("/" holds every other path).
bool liesInside(const QString &place, const QString &folder)
{
    return place != folder && (folder == u"/" || fileaccess::isAtOrUnder(place, folder));
}

struct ListingCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

// Rules added to one ruleset.
class Rules
{
public:
    Rules(int ruleset, quint64 handled) : m_ruleset(ruleset), m_handled(handled) {}

    // A rule for the open place; a file takes the rights of a file only, a
    // link none (the kernel checks where a link leads, not the link).
    // 0, or the errno of the kernel's refusal.
    int allow(int place, quint64 access) const
    {
        struct stat status{};
        if (::fstat(place, &status) != 0 || S_ISLNK(status.st_mode))
            return 0;
        if (!S_ISDIR(status.st_mode))
            access &= fileAccess;
        landlock_path_beneath_attr rule{};
        rule.allowed_access = access & m_handled;
        rule.parent_fd = place;
        if (rule.allowed_access == 0)
            return 0;
        if (::syscall(SYS_landlock_add_rule, m_ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
            return errno;
        return 0;
    }

    // Every right in the open folder, except at and under the places
    // (lower-case real paths strictly inside it): then each of its entries
    // gets them instead, or the same again one level down for an entry that
    // holds such a place, and the folder itself none.
    int allowAround(int folder, const QString &path, const QStringList &places) const
    {
        if (places.isEmpty())
            return allow(folder, m_handled);
        const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (listed < 0)
            return 0; // an unreadable folder: nothing in it is granted
        const std::unique_ptr<DIR, ListingCloser> directory(::fdopendir(listed));
        if (!directory) {
            ::close(listed);
            return 0;
        }
        while (const dirent *entry = ::readdir(directory.get())) {
            const QByteArrayView name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QString child = fileaccess::appendingPathComponent(path, QFile::decodeName(entry->d_name)).toLower();
            if (places.contains(child))
                continue;
            const UniqueFileDescriptor place(::openat(folder, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!place.isOpen())
                continue;
            QStringList below;
            for (const QString &inside : places) {
                if (liesInside(inside, child))
                    below.append(inside);
            }
            struct stat status{};
            const bool descends = !below.isEmpty() && ::fstat(place.get(), &status) == 0 && S_ISDIR(status.st_mode);
            if (const int error = descends ? allowAround(place.get(), child, below) : allow(place.get(), m_handled))
                return error;
        }
        return 0;
    }

private:
    int m_ruleset;
    quint64 m_handled;
};

// The protected home locations as lower-case paths, as written and real.
QStringList credentialPlaces(const QString &home)
{
    QSet<QString> places;
    for (const QString &name : fileaccess::protectedHomeLocations()) {
        const QString location = fileaccess::appendingPathComponent(home, name);
        places.insert(location.toLower());
        places.insert(fileaccess::resolvedRealPath(location).toLower());
    }
    return QStringList(places.cbegin(), places.cend());
}

} // namespace

ShellBoundaryStatus shellBoundaryStatus()
{
    static const ShellBoundaryStatus status = [] {
        const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        return abi > 0 ? ShellBoundaryStatus{int(abi), 0} : ShellBoundaryStatus{0, errno};
    }();
    return status;
}

std::variant<ShellConfinement, int> ShellConfinement::prepare(const ShellBoundaryFolders &folders,
                                                              const ShellBoundaryStatus &status)
{
    if (status.landlockABI <= 0)
        return ShellConfinement(UniqueFileDescriptor());
    const quint64 handled = handledAccess(status.landlockABI);
    landlock_ruleset_attr attributes{};
    attributes.handled_access_fs = handled;
    UniqueFileDescriptor ruleset(int(::syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (!ruleset.isOpen())
        return errno;
    const Rules rules(ruleset.get(), handled);

    for (const SystemPlace &place : systemPlaces) {
        const UniqueFileDescriptor opened(::open(place.path, O_PATH | O_CLOEXEC));
        if (!opened.isOpen())
            continue;
        if (const int error = rules.allow(opened.get(), place.access))
            return error;
    }

    const QStringList credentials =
        folders.homeDirectory.isEmpty() ? QStringList() : credentialPlaces(folders.homeDirectory);
    for (const QString &folder : folders.folders) {
        if (!folders.homeDirectory.isEmpty() && fileaccess::isCredentialPath(folder, folders.homeDirectory))
            continue;
        // A granted folder swapped for a link since it was granted is left out.
        const UniqueFileDescriptor opened(fileaccess::openRealPath(folder, O_PATH | O_DIRECTORY));
        if (!opened.isOpen())
            continue;
        const QString lowered = folder.toLower();
        QStringList inside;
        for (const QString &place : credentials) {
            if (liesInside(place, lowered))
                inside.append(place);
        }
        if (const int error = rules.allowAround(opened.get(), lowered, inside))
            return error;
    }
    return ShellConfinement(std::move(ruleset));
}

int ShellConfinement::enter() const noexcept
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return errno;
    if (m_ruleset.isOpen() && ::syscall(SYS_landlock_restrict_self, m_ruleset.get(), 0) != 0)
        return errno;
    return 0;
}

} // namespace quorell::LocalAgentShellHelper
