#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <initializer_list>
#include <optional>

namespace quorell::test {

// The path a builder must give, query included, as UTF-8 or as a string.
struct SpecPath
{
    SpecPath(const char *utf8)
        : text(QString::fromUtf8(utf8))
    {
    }
    SpecPath(QString path)
        : text(std::move(path))
    {
    }
    QString text;
};

// One row of an endpoint table: what a builder gave and what it must be.
struct SpecCase
{
    APIRequestSpec spec;
    SpecPath path;
    HTTPMethod method;
    // The key rule and the decode mode.
    EndpointPolicy policy;
    std::optional<QMap<QByteArray, QByteArray>> headers = std::nullopt;
    // The body the request carries itself; none for most.
    APIRequestBody body = {};
};

// Checks each row's raw path (query included), method, policy, extra
// headers and own body, each failure traced by the row's path.
void expectSpecCases(std::initializer_list<SpecCase> cases);

} // namespace quorell::test
