#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace quorell::fake {

class Route;

// Finds the route of a method and raw path. A pattern is a path whose
// segments may be "{name}", matching one non-empty segment; literal segments
// compare with the raw (still encoded) path. Exact paths win over patterns,
// then patterns in the order they were added. The query never takes part.
class Router
{
public:
    Router();
    ~Router();

    // The route of exactly this method and pattern, made on first use.
    Route &route(const QByteArray &method, const QByteArray &pattern);

    struct Match
    {
        Route *route = nullptr;
        QHash<QString, QString> params; // percent-decoded
    };
    std::optional<Match> match(const QByteArray &method, const QByteArray &rawPath) const;

private:
    std::vector<std::unique_ptr<Route>> m_routes;
};

} // namespace quorell::fake
