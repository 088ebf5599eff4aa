#include "localagent/shell/LocalAgentShellBoundary.h"

#include "localagent/files/BeneathOpening.h"
#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/files/SystemErrorText.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QFile>
#include <QtCore/QSet>

#include <dirent.h>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>

namespace quorell::LocalAgentShellHelper {

namespace {

QUORELL_LOGGING_CATEGORY(lcShellBoundary, "localagent.shell")

// The kernel headers of this system name the rights up to ABI 2; the later
// ones are declared here, with the ABI that brought each.
constexpr quint64 accessTruncate = quint64(1) << 14;          // 3
constexpr quint64 accessIoctlDevice = quint64(1) << 15;       // 5
constexpr quint64 accessResolveUnixSocket = quint64(1) << 16; // 9
constexpr quint64 scopeAbstractUnixSocket = quint64(1) << 0;  // 6
constexpr quint64 scopeSignal = quint64(1) << 1;              // 6

// landlock_ruleset_attr as ABI 6 lays it out: a kernel answers E2BIG to a
// non-zero field it does not know, so each ABI gets only the fields it has.
struct RulesetAttributes
{
    quint64 handledAccessFs{0};
    quint64 handledAccessNet{0}; // 4
    quint64 scoped{0};           // 6
};

size_t rulesetAttributesSize(int abi)
{
    if (abi >= 6)
        return sizeof(RulesetAttributes);
    return abi >= 4 ? offsetof(RulesetAttributes, scoped) : offsetof(RulesetAttributes, handledAccessNet);
}

constexpr quint64 accessFirstABI = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE
    | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_DIR
    | LANDLOCK_ACCESS_FS_REMOVE_FILE | LANDLOCK_ACCESS_FS_MAKE_CHAR | LANDLOCK_ACCESS_FS_MAKE_DIR
    | LANDLOCK_ACCESS_FS_MAKE_REG | LANDLOCK_ACCESS_FS_MAKE_SOCK | LANDLOCK_ACCESS_FS_MAKE_FIFO
    | LANDLOCK_ACCESS_FS_MAKE_BLOCK | LANDLOCK_ACCESS_FS_MAKE_SYM;
// What a rule on a file, not a folder, may grant.
constexpr quint64 fileAccess = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_WRITE_FILE | LANDLOCK_ACCESS_FS_READ_FILE
    | accessTruncate | accessIoctlDevice | accessResolveUnixSocket;
constexpr quint64 readAndRun = LANDLOCK_ACCESS_FS_EXECUTE | LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr quint64 readOnly = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;
constexpr quint64 deviceUse = LANDLOCK_ACCESS_FS_READ_FILE | accessIoctlDevice;

// The file system rights the kernel's ABI knows. The network is left alone:
// commands fetch and push as the person would.
quint64 handledAccess(int abi)
{
    quint64 access = accessFirstABI;
    if (abi >= 2)
        access |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3)
        access |= accessTruncate;
    if (abi >= 5)
        access |= accessIoctlDevice;
    if (abi >= 9)
        access |= accessResolveUnixSocket;
    return access;
}

// Where the command may reach other processes: nowhere outside itself.
quint64 scopes(int abi)
{
    return abi >= 6 ? scopeAbstractUnixSocket | scopeSignal : 0;
}

struct SystemPlace
{
    const char *path;
    quint64 access;
};

// Places of the system every command may use; those this system lacks are
// left out. Links are followed: the system owns them (the name resolver's
// settings often lead into /run). A socket file of the system is none of
// them: connecting to one needs a place of the command's own.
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
    {"/dev/null", deviceUse | LANDLOCK_ACCESS_FS_WRITE_FILE | accessTruncate},
    {"/dev/zero", deviceUse},
    {"/dev/random", deviceUse},
    {"/dev/urandom", deviceUse},
};

// The place lies inside the folder, not at it ("/" holds every other path).
bool liesInside(const QString &place, const QString &folder)
{
    return place != folder && (folder == u"/" || fileaccess::isAtOrUnder(place, folder));
}

QStringList placesInside(const QStringList &places, const QString &folder)
{
    QStringList inside;
    for (const QString &place : places) {
        if (liesInside(place, folder))
            inside.append(place);
    }
    return inside;
}

struct ListingCloser
{
    void operator()(DIR *directory) const { ::closedir(directory); }
};

// Rules added to one ruleset.
class Rules
{
public:
    Rules(int ruleset, quint64 handled)
        : m_ruleset(ruleset)
        , m_handled(handled)
    {
    }

    // A rule for the open place; a file takes the rights of a file only, a
    // link none (the kernel checks where a link leads, not the link).
    // 0, or the errno of the kernel's refusal.
    int allow(int place, quint64 access) const
    {
        struct stat status = {};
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

    // The rights in the open folder, except at and under the withheld places
    // (none there) and the read-only ones (reading and running there), all
    // lower-case real paths strictly inside it: then each of its entries gets
    // its rights instead, or the same again one level down for an entry that
    // holds such a place, and the folder itself none.
    int allowAround(int folder, const QString &path, const QStringList &withheld, const QStringList &readOnly,
        quint64 access) const
    {
        if (withheld.isEmpty() && readOnly.isEmpty())
            return allow(folder, access);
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
            if (withheld.contains(child))
                continue;
            const UniqueFileDescriptor place(::openat(folder, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
            if (!place.isOpen())
                continue;
            const quint64 rights = readOnly.contains(child) ? access & readAndRun : access;
            const QStringList withheldBelow = placesInside(withheld, child);
            const QStringList readOnlyBelow = rights == access ? placesInside(readOnly, child) : QStringList();
            struct stat status = {};
            const bool descends = !(withheldBelow.isEmpty() && readOnlyBelow.isEmpty())
                && ::fstat(place.get(), &status) == 0 && S_ISDIR(status.st_mode);
            if (const int error = descends ? allowAround(place.get(), child, withheldBelow, readOnlyBelow, rights)
                                           : allow(place.get(), rights))
                return error;
        }
        return 0;
    }

private:
    int m_ruleset;
    quint64 m_handled;
};

} // namespace

ShellBoundaryStatus shellBoundaryStatus()
{
    static const ShellBoundaryStatus status = [] {
        const long abi = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
        const ShellBoundaryStatus asked = abi > 0 ? ShellBoundaryStatus{int(abi), 0} : ShellBoundaryStatus{0, errno};
        if (asked.landlockABI == 0) {
            qCWarning(lcShellBoundary).noquote() << "No Landlock:" << systemErrorText(asked.landlockError)
                                                 << "- commands run with the vetting and no new privileges only";
        } else if (const QStringList gaps = boundaryGaps(asked.landlockABI); !gaps.isEmpty()) {
            qCWarning(lcShellBoundary).noquote() << QStringLiteral("Landlock ABI %1: commands can still %2")
                                                        .arg(asked.landlockABI)
                                                        .arg(gaps.join(QStringLiteral("; ")));
        }
        return asked;
    }();
    return status;
}

QStringList boundaryGaps(int landlockABI)
{
    if (landlockABI <= 0)
        return {};
    QStringList gaps;
    if (landlockABI < 3)
        gaps.append(QStringLiteral("truncate files outside their folders (ABI 3)"));
    if (landlockABI < 5)
        gaps.append(QStringLiteral("use ioctl on devices (ABI 5)"));
    if (landlockABI < 6)
        gaps.append(QStringLiteral("reach abstract unix sockets and signal processes outside themselves (ABI 6)"));
    if (landlockABI < 9)
        gaps.append(QStringLiteral("connect to socket files outside their folders (ABI 9)"));
    return gaps;
}

std::variant<ShellConfinement, int> ShellConfinement::prepare(const ShellBoundaryFolders &folders,
    const ShellBoundaryStatus &status)
{
    if (status.landlockABI <= 0)
        return ShellConfinement(UniqueFileDescriptor(), 0);
    const quint64 handled = handledAccess(status.landlockABI);
    RulesetAttributes attributes{};
    attributes.handledAccessFs = handled;
    attributes.scoped = scopes(status.landlockABI);
    UniqueFileDescriptor ruleset(
        int(::syscall(SYS_landlock_create_ruleset, &attributes, rulesetAttributesSize(status.landlockABI), 0)));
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

    if (!folders.temporaryFolder.isEmpty()) {
        const UniqueFileDescriptor opened(fileaccess::openRealPath(folders.temporaryFolder, O_PATH | O_DIRECTORY));
        if (opened.isOpen()) {
            if (const int error = rules.allow(opened.get(), handled))
                return error;
        }
    }

    const AllowedFolderAccess withholding{
        .folderPaths = folders.folders,
        .homeDirectory = folders.homeDirectory,
        .appFolders = folders.appFolders,
        .commandFolders = folders.commandFolders,
    };
    const QStringList withheld = fileaccess::withheldPlaces(withholding);
    const QStringList readOnly = fileaccess::readOnlyPlaces(withholding);
    for (const QString &folder : folders.folders) {
        if (fileaccess::isWithheldFromTools(folder, withholding))
            continue;
        // A granted folder swapped for a link since it was granted is left out.
        const UniqueFileDescriptor opened(fileaccess::openRealPath(folder, O_PATH | O_DIRECTORY));
        if (!opened.isOpen())
            continue;
        const QString lowered = folder.toLower();
        // A folder that lies in a read-only place was granted there by name
        // (the shell tool runs no command from one that was not): it is
        // writable whole.
        const bool inReadOnlyPlace = std::any_of(readOnly.cbegin(), readOnly.cend(),
            [&lowered](const QString &place) { return fileaccess::isAtOrUnder(lowered, place); });
        const QStringList readOnlyInside = inReadOnlyPlace ? QStringList() : placesInside(readOnly, lowered);
        if (const int error =
                rules.allowAround(opened.get(), lowered, placesInside(withheld, lowered), readOnlyInside, handled))
            return error;
    }
    return ShellConfinement(std::move(ruleset), handled);
}

int ShellConfinement::enter() const noexcept
{
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0)
        return errno;
    if (!m_ruleset.isOpen())
        return 0;
    // The /proc the command sees may be its PID namespace's own, mounted
    // after the ruleset was made.
    const int proc = ::open("/proc", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (proc >= 0) {
        const int error = Rules(m_ruleset.get(), m_handled).allow(proc, readOnly);
        ::close(proc);
        if (error != 0)
            return error;
    }
    if (::syscall(SYS_landlock_restrict_self, m_ruleset.get(), 0) != 0)
        return errno;
    return 0;
}

} // namespace quorell::LocalAgentShellHelper
