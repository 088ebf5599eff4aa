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
    // The shared folder that holds "helper.json".
    QString containerFolder{};
    // While a development slot is configured the helper is out of use: the
    // file is never read.
    std::optional<int> devSlot{};
};

// The file's object; nothing in a development slot build, for a missing,
// unreadable, oversized or non-object file.
std::optional<QJsonObject> read(const Location &location);

// "port" an integer from 1 to 65535 and "secret" a string that is not empty.
std::optional<ClaudeHelperClient::Endpoint> parseEndpoint(const QJsonObject &file);

// The default endpoint provider: the file read at each call.
ClaudeHelperClient::EndpointProvider helperFileEndpoint(Location location);

} // namespace quorell::ClaudeHelperFile
