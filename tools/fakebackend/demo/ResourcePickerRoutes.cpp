/*
 * Serves the choices of connected apps from one fixture, which is read when the routes are
 * registered. The three GET handlers return their part of it unchanged and do not look at the
 * wyrle id. The Figma route instead parses the pasted link and looks its key up in the fixture's
 * names.
 */
#include "tools/fakebackend/demo/ResourcePickerRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace quorell::fake::demo {

namespace {

Reply resolveDemoFigmaLink(const QJsonObject &names, const Request &request)
{
    // A missing or non-text link becomes an empty URL, whose host is empty, so it ends in the 422
    // below.
    const QUrl link(request.json().object().value(QStringLiteral("link")).toString().trimmed());
    const QString host = link.host();
    // The leading dot in the suffix admits subdomains such as "www" but not another domain that
    // merely ends in the same letters.
    if (host != QLatin1String("figma.com") && !host.endsWith(QLatin1String(".figma.com")))
        return detail(QStringLiteral("Not a Figma link"), 422);
    const QStringList parts = link.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString kind;
    QString id;
    // "/files/project/42/Name" splits into four parts and gives kind "folder" with id "42";
    // "/design/KEY/Title" gives kind "file" with id "KEY". Whatever follows the id is ignored.
    if (parts.size() >= 3 && parts[0] == QLatin1String("files") && parts[1] == QLatin1String("project")) {
        kind = QStringLiteral("folder");
        id = parts[2];
    } else if (parts.size() >= 2 && (parts[0] == QLatin1String("file") || parts[0] == QLatin1String("design"))) {
        kind = QStringLiteral("file");
        id = parts[1];
    } else {
        return detail(QStringLiteral("Not a Figma file or project link"), 422);
    }
    if (!names.contains(id))
        return detail(QStringLiteral("Figma can't open that"), 404);
    return Reply::json(QJsonObject{{QStringLiteral("kind"), kind}, {QStringLiteral("id"), id},
        {QStringLiteral("name"), names.value(id).toString()}});
}

} // namespace

void serveResourcePickerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // The handlers capture their own copies of these values, so they do not depend on the locals
    // of this function.
    const QJsonObject seed = fixture(QStringLiteral("demo/resource_pickers.json")).object();
    const QJsonArray repositories = seed.value(QStringLiteral("github_repositories")).toArray();
    const QJsonArray teams = seed.value(QStringLiteral("linear_teams")).toArray();
    const QJsonObject channels = seed.value(QStringLiteral("slack_channels")).toObject();
    const QJsonObject figmaNames = seed.value(QStringLiteral("figma_names")).toObject();
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/github/repositories")
        .always(signedIn(store, [repositories](const Request &) { return Reply::json(repositories); }));
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/linear/teams")
        .always(signedIn(store, [teams](const Request &) { return Reply::json(teams); }));
    backend.on("GET", "/api/v1/wyrles/{id}/connected-apps/slack/channels")
        .always(signedIn(store, [channels](const Request &) { return Reply::json(channels); }));
    backend.on("POST", "/api/v1/wyrles/{id}/connected-apps/figma/resolve")
        .always(signedIn(store,
            [figmaNames](const Request &request) { return resolveDemoFigmaLink(figmaNames, request); }));
}

} // namespace quorell::fake::demo
