#pragma once

#include <QtCore/QString>

// How a path the agents name is turned into the place it reaches: tilde
// expansion, the real path through symbolic links, and the homes the rules
// measure from. Pure functions of their arguments and the file system,
// callable from any thread.
namespace quorell::fileaccess {

// The link hops every caller allows.
inline constexpr int realPathHops = 32;

// A leading "~" (alone or before "/") becomes this process's home; "~name"
// becomes that user's home when the user exists. Anything else is returned
// unchanged.
QString expandingTilde(const QString &path);

struct RealPathResolution
{
    // Absolute, with every link resolved, no "." or ".." and no redundant
    // separator; components that do not exist yet are kept as written.
    QString path{};
    // The hops ran out with a link still on the way: path holds that link,
    // and the kernel would follow it to a place these checks never saw.
    bool linkLeft{false};
};

// The real path of a path that may not exist yet (a file about to be
// written): a leading "~" expanded, a relative path taken from the current
// folder, ".." and "." collapsed as text, then each component in turn: a
// link is replaced by its destination (relative to its folder), at most
// hops times in all, dangling ones included; once a component does not
// exist, it and the rest are kept as text. A ".." that a link's destination
// brings climbs from where the link really led, as the kernel would. An
// error reading a link counts as no link. Never fails.
RealPathResolution resolveRealPath(const QString &path, int hops = realPathHops);
QString resolvedRealPath(const QString &path, int hops = realPathHops);

// Appends name to folder as one path component.
QString appendingPathComponent(const QString &folder, const QString &name);

// The path equals folder or lies under it by whole components ("/a/bc" is
// not under "/a/b"); compared as written, nothing resolved.
bool isAtOrUnder(const QString &path, const QString &folder);

// The folder that holds an absolute path ("/" for "/" and its children).
QString parentFolder(const QString &path);

// The text after the last "/", trailing ones ignored; "/" for "/".
QString lastPathComponent(const QString &path);

// The user's real home: the password database's entry for the real user id,
// else this process's home. The credential rules measure from it.
QString realHomeDirectory();

// The application runs inside the platform's sandbox: the home this process
// reports lies in an app container. Never so on Linux.
bool isSandboxed();

// The path can name one file only: no NUL (the system would cut the path
// there) and valid UTF-16 (two spellings would reach one file).
bool isUsablePath(const QString &path);

} // namespace quorell::fileaccess
