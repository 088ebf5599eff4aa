#pragma once

#include "localagent/files/AllowedFolderAccess.h"

#include <QtCore/QJsonObject>
#include <QCoro/QCoroTask>

// The file tools agents call on this computer: "shell.readFile",
// "shell.writeFile" and "shell.listFiles". Each takes the call's argument
// object and the grants of the moment and returns the result object
// ({"status": "success" | "error", ...}); none throws, none keeps state.
//
// They are plain functions of their arguments and the file system, safe on
// any thread. Each acts only on the real path it checked: links are
// resolved first, every folder on the way is opened beneath the granted
// folder (or working folder) that bounds it, so a folder swapped for a link
// meanwhile leads nowhere else, the last component is opened without
// following a link, and only regular files are read or written (a FIFO,
// device or socket is refused before it is opened, so nothing blocks on one).
namespace quorell::LocalAgentFileTools {

// The most a read returns and a write takes, in bytes.
inline constexpr qint64 readLimit = 1'048'576;
inline constexpr qint64 writeLimit = 5'242'880;

// "path" (required), "working_dir". The file's text when it is UTF-8, else
// its bytes as Base64, with "path" (the target) and "size".
QJsonObject runReadFile(const QJsonObject &arguments, const AllowedFolderAccess &access);
// "path" (required), "content" (required text), "working_dir". Creates the
// missing folders and replaces the file; "path" and "size" in bytes.
QJsonObject runWriteFile(const QJsonObject &arguments, const AllowedFolderAccess &access);
// "path" ("." by default), "working_dir". The entries of one level, hidden
// ones included, in the order the system gives: "name", "path", "type"
// ("file" or "directory") and "size" (null for a folder or an unreadable one).
QJsonObject runListFiles(const QJsonObject &arguments, const AllowedFolderAccess &access);

using FileTool = QJsonObject (*)(const QJsonObject &, const AllowedFolderAccess &);
// Runs one of the tools on the global thread pool, so that a large read,
// write or listing never holds the main thread.
QCoro::Task<QJsonObject> runOffMainThread(FileTool tool, QJsonObject arguments, AllowedFolderAccess access);

} // namespace quorell::LocalAgentFileTools
