/*
 * Plays a small code host with one repository whose files are compiled in. The listing and the
 * download routes both walk demoSkillFiles, so a new entry there is listed and served without
 * further changes. The listing's download addresses lead back to the routes registered here.
 */
#include "tools/fakebackend/demo/SkillRepositoryRoutes.h"

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

namespace quorell::fake::demo {

namespace {

const QByteArray skillRepositoryPath = QByteArrayLiteral("/code-host/api/repos/quorell-demo/agent-skills");
// File names are appended directly, so the trailing slash is needed: "main/" plus "LICENSE" gives
// "main/LICENSE".
const QByteArray skillFilesPath = QByteArrayLiteral("/code-host/files/quorell-demo/agent-skills/main/");

struct DemoSkillFile
{
    const char *name;
    const char *text;
};

constexpr DemoSkillFile demoSkillFiles[] = {
    {"release-notes.md",
        "# Release notes\n\nWrite the week's release notes from the merged pull requests, newest "
        "first, one line each.\n"},
    {"meeting-summary.md",
        "# Meeting summary\n\nSum a meeting up in three parts: what was decided, who does what, "
        "and what is still open.\n"},
    {"LICENSE", "Free to use.\n"},
};

// The repository's root, each file downloaded from where the app asked: the
// address it reached this server at, always on this machine.
Reply skillListing(const Request &request)
{
    // Building on the request's own Host header keeps the downloads on whatever host and port the
    // app used, so no port has to be known here.
    const QString files =
        QStringLiteral("http://") + QString::fromLatin1(request.header("Host")) + QString::fromLatin1(skillFilesPath);
    QJsonArray entries;
    for (const DemoSkillFile &file : demoSkillFiles) {
        const QString name = QString::fromUtf8(file.name);
        // Name and path are equal because the files sit at the repository's root.
        entries.append(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("path"), name},
            {QStringLiteral("type"), QStringLiteral("file")}, {QStringLiteral("download_url"), files + name}});
    }
    return Reply::json(entries);
}

} // namespace

void serveSkillRepositoryRoutes(FakeBackend &backend)
{
    backend.on("GET", skillRepositoryPath + "/contents/").always(skillListing);
    for (const DemoSkillFile &file : demoSkillFiles) {
        backend.on("GET", skillFilesPath + file.name)
            .always(Reply::text(QByteArray(file.text), QByteArrayLiteral("text/plain; charset=utf-8")));
    }
}

} // namespace quorell::fake::demo
