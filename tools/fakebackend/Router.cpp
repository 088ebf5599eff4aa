#include "tools/fakebackend/Router.h"

#include "tools/fakebackend/Route.h"

#include <QtCore/QList>
#include <QtCore/QUrl>

#include <algorithm>

namespace quorell::fake {

namespace {

bool isParam(const QByteArray &segment)
{
    return segment.size() > 2 && segment.startsWith('{') && segment.endsWith('}');
}

bool isPattern(const QByteArray &pattern)
{
    const QList<QByteArray> segments = pattern.split('/');
    return std::any_of(segments.begin(), segments.end(), isParam);
}

std::optional<QHash<QString, QString>> matchPattern(const QByteArray &pattern, const QByteArray &rawPath)
{
    const QList<QByteArray> expected = pattern.split('/');
    const QList<QByteArray> actual = rawPath.split('/');
    if (expected.size() != actual.size())
        return std::nullopt;
    QHash<QString, QString> params;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (isParam(expected[i])) {
            if (actual[i].isEmpty())
                return std::nullopt;
            const QByteArray name = expected[i].mid(1, expected[i].size() - 2);
            params.insert(QString::fromUtf8(name), QUrl::fromPercentEncoding(actual[i]));
        } else if (expected[i] != actual[i]) {
            return std::nullopt;
        }
    }
    return params;
}

} // namespace

Router::Router() = default;
Router::~Router() = default;

Route &Router::route(const QByteArray &method, const QByteArray &pattern)
{
    for (const auto &route : m_routes) {
        if (route->method() == method && route->pattern() == pattern)
            return *route;
    }
    return *m_routes.emplace_back(std::make_unique<Route>(method, pattern));
}

std::optional<Router::Match> Router::match(const QByteArray &method, const QByteArray &rawPath) const
{
    for (const auto &route : m_routes) {
        if (route->method() == method && !isPattern(route->pattern()) && route->pattern() == rawPath)
            return Match{route.get(), {}};
    }
    for (const auto &route : m_routes) {
        if (route->method() != method || !isPattern(route->pattern()))
            continue;
        if (auto params = matchPattern(route->pattern(), rawPath))
            return Match{route.get(), std::move(*params)};
    }
    return std::nullopt;
}

} // namespace quorell::fake
