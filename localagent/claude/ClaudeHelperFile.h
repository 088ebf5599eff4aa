#pragma once

#include "localagent/claude/ClaudeHelperClient.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>

// Where the Claude helper app publishes how to reach it: "helper.json" at
// the top of the folder the app and its helper share, one JSON object with
// "port", "secret" and "pid" (other keys ignored). Only read here, afresh at
// every call; never cached, watched or written.
namespace quorell::ClaudeHelperFile {

struct Location
{
    // The shared folder that holds "helper.json": the app group's folder in
    // the user's runtime folder (standardContainerFolder).
    QString containerFolder{};
    // While a development slot is configured the helper is out of use: the
    // file is never read.
    std::optional<int> devSlot{};
};

// The app group's folder inside the user's runtime folder; empty without one.
QString standardContainerFolder(const QString &runtimeFolder);

// The file's object; nothing in a development slot build, for a missing,
// unreadable, oversized or non-object file, and for one the helper of this
// user cannot have written: a link, no regular file (a FIFO is never waited
// on), another user's file, or one that others may read or write.
std::optional<QJsonObject> read(const Location &location);

// "port" an integer from 1 to 65535 and "secret" a string that is not empty.
std::optional<ClaudeHelperClient::Endpoint> parseEndpoint(const QJsonObject &file);

// The default endpoint provider: the file read at each call.
ClaudeHelperClient::EndpointProvider helperFileEndpoint(Location location);

struct EndpointAndPid
{
    ClaudeHelperClient::Endpoint endpoint;
    // The helper's process id, as the file says.
    qint64 pid = 0;

    friend bool operator==(const EndpointAndPid &, const EndpointAndPid &) = default;
};

// The same read with "pid" as an integer too; nothing without it.
std::optional<EndpointAndPid> helperFileEndpointAndPid(const Location &location);

} // namespace quorell::ClaudeHelperFile
