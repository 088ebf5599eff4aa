#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

// Checks of Google credential JSON: a service-account key file or the
// authorized-user application-default credentials. Pure functions.
namespace quorell::VertexADCParser {

struct ParsedConfig
{
    // The whole input, trimmed of white space and newlines; it holds
    // secrets and is never logged.
    QString credentialJSON{};
    std::optional<QString> projectId{};

    bool operator==(const ParsedConfig &) const = default;
};

// A JSON object whose "type" is "service_account" and whose "private_key"
// is a string; the project from "project_id" when it is a string.
std::optional<ParsedConfig> parseServiceAccount(QStringView text);

// A JSON object whose "type" is "authorized_user" and whose "client_id",
// "client_secret" and "refresh_token" are strings; the project from
// "quota_project_id" when it is a string.
std::optional<ParsedConfig> parseAuthorizedUser(QStringView text);

} // namespace quorell::VertexADCParser
