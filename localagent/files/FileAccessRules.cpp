/*
 * Decides what the agents' tools may reach, what is withheld from them and what they may only
 * read. Most tests expect a path that is already real, and compare it by whole components with
 * places below the user's home, both as written and with links resolved. Grants are matched with
 * case respected, while the withheld and credential places are matched in lower case. Single paths
 * are judged by predicates; withheldPlaces and readOnlyPlaces list the fixed places instead, and
 * isGrantedEntryByEntry combines both. The read-only rules come into play only when the home
 * itself is granted.
 */
#include "localagent/files/FileAccessRules.h"

#include "localagent/files/FileAccessPaths.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSet>

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace quorell::fileaccess {

namespace {

QStringList listOf(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *text : texts)
        list.append(QString::fromUtf16(text));
    return list;
}

// Whole components that name secrets.
const QSet<QString> &credentialNames()
{
    // Built once, on first use. The names must be in lower case, because isCredentialPath lowers a
    // path before it splits it.
    static const QSet<QString> names = [] {
        const QStringList list = listOf({u".envrc", u".secrets", u"credentials", u"secret", u"secrets"});
        return QSet<QString>(list.begin(), list.end());
    }();
    return names;
}

constexpr std::array credentialSuffixes{u".pem", u".key", u".p12", u".pfx", u".cer", u".der", u".p8"};
// A component with one of these endings is documentation or a template,
// never a secret by its name.
constexpr std::array exemptEndings{u".example", u".sample", u".template", u".md", u".txt"};

bool endsWithAny(const QString &text, const auto &endings)
{
    for (const char16_t *ending : endings) {
        if (text.endsWith(QStringView(ending)))
            return true;
    }
    return false;
}

bool isCredentialComponent(const QString &component)
{
    // The exemption comes first and so beats the other tests: ".env.example" and "server.key.txt"
    // pass, ".env.local" and "server.key" do not. It clears one component only;
    // "secrets/readme.md" is still caught by its folder.
    if (endsWithAny(component, exemptEndings))
        return false;
    return component.startsWith(u".env") || credentialNames().contains(component)
        || endsWithAny(component, credentialSuffixes);
}

// The folder holds the path as stored, or as its real path when ancestors
// of it became links; never through the folder itself turned into a link,
// which is not the folder the user chose.
bool folderHolds(const QString &folder, const QString &realPath)
{
    if (isAtOrUnder(realPath, folder))
        return true;
    // lstat does not follow the last component, so a granted folder replaced by a link is not a
    // directory here and is not resolved. If "/data" became a link to "/mnt", a grant of "/data/p"
    // resolves to "/mnt/p" and holds "/mnt/p/x".
    struct stat status = {};
    if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return false;
    return isAtOrUnder(realPath, resolvedRealPath(folder));
}

// Both spellings of a place, in lower case, as the withheld places are kept.
void addPlace(QSet<QString> &places, const QString &place)
{
    // Lowering comes after resolving, since on a case-sensitive file system the lowered name could
    // be another place or none. Where both spellings agree, the set keeps one.
    places.insert(place.toLower());
    places.insert(resolvedRealPath(place).toLower());
}

bool holdsLowered(const QString &folder, const QString &loweredPath)
{
    // Only the folder is lowered here; the caller has to pass the path in lower case.
    return isAtOrUnder(loweredPath, folder.toLower()) || isAtOrUnder(loweredPath, resolvedRealPath(folder).toLower());
}

// The command folders strictly inside home.
QStringList commandFoldersInHome(const AllowedFolderAccess &access)
{
    QStringList inside;
    for (const QString &folder : access.commandFolders) {
        const QString real = resolvedRealPath(folder);
        // A home that is itself on the command path is skipped, or everything in it would become
        // read-only. The folder is returned as written, and those who use the list resolve it
        // again.
        if (real != access.homeDirectory && isAtOrUnder(real, access.homeDirectory))
            inside.append(folder);
    }
    return inside;
}

// In a granted home, the path lies at or under one of its hidden entries or
// under a command folder inside it (by name: what is not there yet too).
bool liesInReadOnlyPlace(const QString &realPath, const AllowedFolderAccess &access)
{
    const QString &home = access.homeDirectory;
    if (!isHomeGranted(access) || realPath == home || !isAtOrUnder(realPath, home))
        return false;
    // Only the first component below home counts. With home "/home/u", "/home/u/.config/x" leaves
    // ".config/x" and is read-only, while "/home/u/src/.git" leaves "src/.git" and is not, at
    // least by this test.
    if (realPath.sliced(home == u"/" ? 1 : home.size() + 1).startsWith(u'.'))
        return true;
    const QString lowered = realPath.toLower();
    const QStringList commandFolders = commandFoldersInHome(access);
    return std::any_of(commandFolders.cbegin(), commandFolders.cend(),
        [&](const QString &folder) { return holdsLowered(folder, lowered); });
}

} // namespace

// Paths relative to home, each standing for the place and everything under it. A name added here
// is withheld from the tools, and it also bars folders that lie in it or enclose it from being
// granted, through isCredentialPath and containsCredentialLocation.
const QStringList &protectedHomeLocations()
{
    static const QStringList names = listOf({
        u".claude",
        u".claude.json",
        u".config/claude",
        u".codex",
        u".ssh",
        u".gnupg",
        u".aws",
        u".azure",
        u".gcloud",
        u".config/gcloud",
        u".hermes",
        u".openclaw",
        u".kube",
        u".docker",
        u".npm",
        u".netrc",
        u".git-credentials",
        u".gitconfig",
        u"Library",
        u".Trash",
        u".local/share/keyrings",
        u".password-store",
        u".gnome-keyring",
        u".config/google-chrome",
        u".mozilla/firefox",
        u".config/chromium",
        u".envrc",
        u".secrets",
    });
    return names;
}

// Consulted for the tools only: isCredentialPath does not look here, so a folder in one of these
// places can still be granted, yet isWithheldFromTools keeps refusing what is in it.
const QStringList &withheldHomeLocations()
{
    static const QStringList names = listOf({
        // What a shell or a desktop session reads and runs at its start.
        u".profile",
        u".bash_profile",
        u".bash_login",
        u".bashrc",
        u".bash_logout",
        u".bash_aliases",
        u".zshenv",
        u".zprofile",
        u".zshrc",
        u".zlogin",
        u".zlogout",
        u".config/fish",
        u".xprofile",
        u".xsession",
        u".xsessionrc",
        u".xinitrc",
        u".pam_environment",
        u".config/environment.d",
        u".config/autostart",
        u".config/systemd",
        u".local/share/systemd",
        u".local/share/applications",
        // Tokens, passwords and histories of further tools.
        u".config/gh",
        u".config/hub",
        u".config/glab-cli",
        u".config/op",
        u".config/rclone",
        u".config/git",
        u".cargo/credentials",
        u".cargo/credentials.toml",
        u".pypirc",
        u".npmrc",
        u".yarnrc.yml",
        u".pgpass",
        u".my.cnf",
        u".vault-token",
        u".terraform.d",
        u".m2/settings.xml",
        u".gradle/gradle.properties",
        u".pki",
        u".local/share/kwalletd",
        u".bash_history",
        u".zsh_history",
        u".zhistory",
        u".histfile",
        u".python_history",
        u".node_repl_history",
        u".psql_history",
        u".mysql_history",
        u".sqlite_history",
    });
    return names;
}

// Each of these is also in protectedHomeLocations, so a path in one of them counts as a credential
// path.
const QStringList &credentialMigrationLocations()
{
    static const QStringList names = listOf({u".aws", u".config/gcloud", u".hermes", u".openclaw"});
    return names;
}

bool isPathInFolders(const QString &path, const QStringList &folderPaths)
{
    return allowedRoot(path, folderPaths).has_value();
}

bool isPathAllowed(const QString &path, const QStringList &folderPaths, bool enforce)
{
    // Without enforcement the path is not resolved or compared at all.
    return !enforce || isPathInFolders(path, folderPaths);
}

std::optional<QString> allowedRoot(const QString &path, const QStringList &folderPaths)
{
    if (folderPaths.isEmpty())
        return std::nullopt;
    // The path is resolved once for all folders. The folder is returned as the list spells it, not
    // as its real path, so that a caller can look its entry up by that text.
    const QString prepared = resolvedRealPath(path); // "~" expanded there
    for (const QString &folder : folderPaths) {
        if (folderHolds(folder, prepared))
            return folder;
    }
    return std::nullopt;
}

bool isUnderHomeLocations(const QString &realPath, const QString &home, const QStringList &names)
{
    const QString lowered = realPath.toLower();
    for (const QString &name : names) {
        const QString location = appendingPathComponent(home, name);
        // The second test catches a location that is a link: if ".aws" in the home leads to
        // "/data/aws", the real path "/data/aws/config" matches only there. Lowering both sides
        // makes ".SSH" match ".ssh".
        if (isAtOrUnder(lowered, location.toLower()) || isAtOrUnder(lowered, resolvedRealPath(location).toLower()))
            return true;
    }
    return false;
}

bool isCredentialPath(const QString &realPath, const QString &home)
{
    if (isUnderHomeLocations(realPath, home, protectedHomeLocations()))
        return true;
    // These name rules hold anywhere on the disk, not just in the home, and for folders as well as
    // files: "/srv/app/secrets/db" is a credential path because of its third component.
    const QStringList components = realPath.toLower().split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : components) {
        if (isCredentialComponent(component))
            return true;
    }
    return false;
}

bool isWithheldFromTools(const QString &realPath, const AllowedFolderAccess &access)
{
    // The granted folders play no part in this answer, so a grant does not open a withheld place
    // inside it.
    if (isCredentialPath(realPath, access.homeDirectory)
        || isUnderHomeLocations(realPath, access.homeDirectory, withheldHomeLocations()))
        return true;
    const QString lowered = realPath.toLower();
    for (const QString &folder : access.appFolders) {
        if (isAtOrUnder(lowered, folder.toLower()) || isAtOrUnder(lowered, resolvedRealPath(folder).toLower()))
            return true;
    }
    return false;
}

QStringList withheldPlaces(const AllowedFolderAccess &access)
{
    QSet<QString> places;
    const auto add = [&places](const QString &place) { addPlace(places, place); };
    // Joining a name to an empty home would give places at the root, such as "/.ssh", so the home
    // locations are left out when no home is known.
    if (!access.homeDirectory.isEmpty()) {
        for (const QStringList *names : {&protectedHomeLocations(), &withheldHomeLocations()}) {
            for (const QString &name : *names)
                add(appendingPathComponent(access.homeDirectory, name));
        }
    }
    for (const QString &folder : access.appFolders)
        add(folder);
    // The places are in lower case and in no fixed order, fit for comparing but not for opening.
    // Secrets known only by a component's name, such as a ".pem" file, have no fixed place and are
    // not among them.
    return QStringList(places.cbegin(), places.cend());
}

QStringList commandSearchFolders(const QString &home)
{
    QStringList folders = qEnvironmentVariable("PATH").split(u':', Qt::SkipEmptyParts);
    // A relative entry would mean a different folder after each change of the current folder, so
    // only absolute ones stay.
    folders.removeIf([](const QString &folder) { return !folder.startsWith(u'/'); });
    if (!home.isEmpty()) {
        // The two folders in the home are added even when PATH lacks them. Duplicates are
        // recognised by exact text, so another spelling of the same folder can stay beside them.
        for (const char16_t *name : {u"bin", u".local/bin"}) {
            const QString folder = appendingPathComponent(home, QString::fromUtf16(name));
            if (!folders.contains(folder))
                folders.append(folder);
        }
    }
    return folders;
}

bool isHomeGranted(const AllowedFolderAccess &access)
{
    // An exact comparison of text: the home has to be in the list just as homeDirectory spells it,
    // and a grant of a folder above or below it does not count.
    return !access.homeDirectory.isEmpty() && access.folderPaths.contains(access.homeDirectory);
}

bool isReadOnlyForTools(const QString &realPath, const AllowedFolderAccess &access)
{
    if (!liesInReadOnlyPlace(realPath, access))
        return false;
    // Granted by name: a folder that lies in such a place itself.
    for (const QString &folder : access.folderPaths) {
        // A narrower grant lifts the rule for its own contents. With "/home/u" and
        // "/home/u/.config/app" both granted, a file in the latter is writable, while
        // "/home/u/.config/other" stays read-only.
        if (folder != access.homeDirectory && liesInReadOnlyPlace(folder, access) && folderHolds(folder, realPath))
            return false;
    }
    return true;
}

QStringList readOnlyPlaces(const AllowedFolderAccess &access)
{
    if (!isHomeGranted(access))
        return {};
    QSet<QString> places;
    const QDir home(access.homeDirectory);
    // Dot names are listed only with the Hidden flag. This finds entries that exist now, whereas
    // liesInReadOnlyPlace judges by name and so also covers a dot entry yet to be created.
    const QStringList hidden = home.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : hidden) {
        if (name.startsWith(u'.'))
            addPlace(places, appendingPathComponent(access.homeDirectory, name));
    }
    for (const QString &folder : commandFoldersInHome(access))
        addPlace(places, folder);
    return QStringList(places.cbegin(), places.cend());
}

bool isGrantedEntryByEntry(const QString &realFolder, const AllowedFolderAccess &access)
{
    if (isHomeGranted(access) && realFolder == access.homeDirectory)
        return true;
    const QString lowered = realFolder.toLower();
    const auto liesInside = [&lowered](const QString &place) {
        // The folder itself does not count, only places strictly below it. For "/home/u/.config",
        // the withheld ".config/gh" lies inside, so the folder cannot be granted as a whole.
        return place != lowered && isAtOrUnder(place, lowered);
    };
    const QStringList withheld = withheldPlaces(access);
    if (std::any_of(withheld.cbegin(), withheld.cend(), liesInside))
        return true;
    // Placed after the withheld test, because a withheld place matters even in a folder that is
    // read-only throughout. Read-only places inside such a folder add nothing, so the listing
    // below is skipped.
    if (liesInReadOnlyPlace(realFolder, access))
        return false;
    const QStringList readOnly = readOnlyPlaces(access);
    return std::any_of(readOnly.cbegin(), readOnly.cend(), liesInside);
}

bool isRefusedLocation(const QString &path, const QString &home)
{
    const RealPathResolution real = resolveRealPath(path);
    // A path with a link left over is refused outright, since the place it finally reaches is
    // unknown and cannot be compared.
    return real.linkLeft || isCredentialPath(real.path, home);
}

bool containsCredentialLocation(const QString &path, const QString &home)
{
    QString lowered = path.toLower();
    // "/" is reduced to empty text, and adding the slash in isAtOrUnder then makes it enclose any
    // absolute location. Without this, the root would match nothing but itself.
    while (lowered.endsWith(u'/'))
        lowered.chop(1);
    for (const QString &name : protectedHomeLocations()) {
        const QString location = appendingPathComponent(home, name);
        // The roles are reversed here compared with isUnderHomeLocations: the location is tested
        // for lying in the path. It need not exist, so a home without ".ssh" is still recognised
        // as enclosing it.
        if (isAtOrUnder(location.toLower(), lowered) || isAtOrUnder(resolvedRealPath(location).toLower(), lowered))
            return true;
    }
    return false;
}

} // namespace quorell::fileaccess
