#pragma once

#include "localagent/files/AllowedFolderAccess.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The rules every local tool shares: when a path lies in a granted folder,
// and which places agents never get, even inside one. Pure functions of
// their arguments and the file system, callable from any thread. A folder
// holds a path under its path as stored (granted folders are kept as real
// paths) or, when a folder of its own is still there, under its real path
// of the moment; the candidate path has a leading "~" expanded and is made
// real (32 hops).
namespace quorell::fileaccess {

// Under the home folder, in this order: the places of keys, tokens and
// sign-ins of tools, clouds, browsers and the system.
const QStringList &protectedHomeLocations();
// Under the home folder, beside the protected locations: what runs at the
// next login or start of a shell (the shells' start-up files, the autostart,
// systemd user, environment.d and desktop-entry folders) and the stores of
// further tools' tokens and histories. Agents get none of them, even in a
// granted folder that holds them; unlike the protected locations they do
// not keep a folder that holds them from being granted.
const QStringList &withheldHomeLocations();
// Under the home folder: places whose files the credential readers use,
// which an allowed-folder grant of an earlier version moves to the
// credential grants.
const QStringList &credentialMigrationLocations();

// The path equals one of the folders or lies under it ("/a/bc" is not under
// "/a/b"); false for no folders. Exact and case-sensitive.
bool isPathInFolders(const QString &path, const QStringList &folderPaths);

// isPathInFolders when enforce is set; true when it is not.
bool isPathAllowed(const QString &path, const QStringList &folderPaths, bool enforce);

// The first folder, in list order, that holds the path.
std::optional<QString> allowedRoot(const QString &path, const QStringList &folderPaths);

// The path lies at or under home + "/" + one of names, either as written or
// as its real path; compared in lower case.
bool isUnderHomeLocations(const QString &realPath, const QString &home, const QStringList &names);

// A place local tools refuse: at or under a protected home location, or any
// component named like a secret (".env...", "credentials", "secret",
// "secrets", ".envrc", ".secrets", or ending ".pem", ".key", ".p12", ".pfx",
// ".cer", ".der", ".p8"), unless that component ends ".example", ".sample",
// ".template", ".md" or ".txt". Case is ignored.
bool isCredentialPath(const QString &realPath, const QString &home);

// A place the local tools leave out even inside a granted folder: a
// credential location, a place at or under a withheld home location or at
// or under one of the app's own folders (compared in lower case).
bool isWithheldFromTools(const QString &realPath, const AllowedFolderAccess &access);

// The places isWithheldFromTools leaves out as lower-case paths, both as
// written and as real paths: the protected and withheld home locations and
// the app's own folders.
QStringList withheldPlaces(const AllowedFolderAccess &access);

// A place no tool may use, wherever the path leads: its real path (a
// leading "~" expanded, 32 hops) is a credential location, or the hops ran
// out with a link still on the way to a place never checked.
bool isRefusedLocation(const QString &path, const QString &home);

// The folders a command is looked up in: those on this process's PATH
// (which the shell's commands inherit) and the two that the system's login
// profile puts there once they exist, "~/bin" and "~/.local/bin".
QStringList commandSearchFolders(const QString &home);

// Home itself is one of the granted folders.
bool isHomeGranted(const AllowedFolderAccess &access);

// With home itself granted, what runs later is read-only to the tools: a
// path at or under one of home's hidden entries (a dot file or dot folder)
// or under a command folder inside home, unless a folder granted by name
// there holds it (one that lies in such a place itself: "~/.config/nvim",
// "~/.local"; granting "~/work" leaves "~/work/bin" on PATH read-only). A list of start-up places could never be
// complete; the rule covers what the next login, shell or program may read.
bool isReadOnlyForTools(const QString &realPath, const AllowedFolderAccess &access);

// The places isReadOnlyForTools makes read-only as lower-case paths, both
// as written and as real paths: home's hidden entries that exist and the
// command folders inside home; none when home is not granted.
QStringList readOnlyPlaces(const AllowedFolderAccess &access);

// A folder the shell's boundary can grant only entry by entry, since a
// withheld or a read-only place lies inside it and a Landlock rule on a
// folder reaches all beneath it: a granted home, and the folders on the way
// to such a place (unless it lies in a read-only place itself, where only a
// grant by name reaches). Neither the shell nor the file tools list it or
// make new entries in it; its entries are used as their own rules allow.
bool isGrantedEntryByEntry(const QString &realFolder, const AllowedFolderAccess &access);

// The path encloses a protected home location (the home folder and "/" do).
bool containsCredentialLocation(const QString &path, const QString &home);

} // namespace quorell::fileaccess
