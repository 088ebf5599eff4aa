#include "services/skills/SkillSyncManager.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/error/Error.h"
#include "base/json/Document.h"
#include "base/text/UTF8.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "services/skills/SkillTitle.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QStringList>

#include <chrono>
#include <memory>
#include <utility>

namespace quorell {

namespace {

// However slowly a listing or a file trickles in, it is given up by then.
constexpr std::chrono::seconds skillFetchDeadline{60};

// A reply with its body, read up to a bound.
struct SkillFetchReply
{
    int status = 0;
    // None: longer than the bound.
    std::optional<QByteArray> body;
};

QCoro::Task<SkillFetchReply> fetchSkillResource(net::HTTPTransport &session, QUrl url, qint64 maxBytes,
    CancellationToken token)
{
    net::HTTPRequest request;
    request.url = std::move(url);
    request.deadline = skillFetchDeadline;
    // Dropping the stream before its end aborts the rest of the transfer.
    const std::unique_ptr<net::HTTPStream> stream = co_await session.open(std::move(request), token);
    SkillFetchReply reply;
    reply.status = stream->status();
    QByteArray body;
    while (const std::optional<QByteArray> chunk = co_await stream->next()) {
        if (body.size() + chunk->size() > maxBytes)
            co_return reply;
        body += *chunk;
    }
    reply.body = std::move(body);
    co_return reply;
}

[[noreturn]] void failSkillImport(net::TransportError::Code code)
{
    throw net::TransportError(code);
}

// The listing's entries: a JSON array of objects, nothing else.
QList<QJsonObject> skillListingEntries(const SkillFetchReply &reply)
{
    if (reply.status != 200)
        failSkillImport(net::TransportError::Code::badServerResponse);
    if (!reply.body)
        failSkillImport(net::TransportError::Code::cannotParseResponse);
    QJsonValue listing;
    try {
        listing = json::parse(*reply.body);
    } catch (const Error &) {
        failSkillImport(net::TransportError::Code::cannotParseResponse);
    }
    if (!listing.isArray())
        failSkillImport(net::TransportError::Code::cannotParseResponse);
    QList<QJsonObject> entries;
    for (const QJsonValue &entry : listing.toArray()) {
        if (!entry.isObject())
            failSkillImport(net::TransportError::Code::cannotParseResponse);
        entries.append(entry.toObject());
    }
    return entries;
}

// The repository of a contents address: its path is the API's own, then
// "/repos/", the owner, "/", the repository, "/contents/" and the folder.
QString repositoryNameOf(const QUrl &contents, const QUrl &apiBaseURL)
{
    const qsizetype apiSegments = apiBaseURL.path().split(u'/', Qt::SkipEmptyParts).size();
    const QStringList components = contents.path().split(u'/', Qt::SkipEmptyParts);
    return components.size() > apiSegments + 2 ? components[apiSegments + 2] : QString();
}

// The name of the folder that holds the entry: the last folder of its
// "path" ("name" when it has none), the repository's at the root.
QString folderNameOf(const QJsonObject &entry, const QString &name, const QString &repositoryName)
{
    const QJsonValue path = entry.value(QLatin1String("path"));
    QStringList components = (path.isString() ? path.toString() : name).split(u'/', Qt::SkipEmptyParts);
    if (!components.isEmpty())
        components.removeLast();
    return components.isEmpty() ? repositoryName : components.last();
}

} // namespace

QCoro::Task<int> SkillSyncManager::importRepositorySkills(QString repositoryURL, std::optional<QString> roleId,
    std::optional<QString> expectedOwnerId, CancellationToken token)
{
    // Copies: the manager may go while the import waits.
    const SkillRepositorySource source = m_dependencies.source;
    net::HTTPTransport &session = m_dependencies.session;

    const std::optional<QUrl> contents = source.contentsAPIURL(repositoryURL);
    if (!contents)
        failSkillImport(net::TransportError::Code::badURL);
    const SkillFetchReply listingReply = co_await fetchSkillResource(session, *contents, source.maxListingBytes, token);
    const QList<QJsonObject> entries = skillListingEntries(listingReply);
    const QString repositoryName = repositoryNameOf(*contents, source.apiBaseURL);

    int stored = 0;
    int fetched = 0;
    for (const QJsonObject &entry : entries) {
        const QJsonValue nameValue = entry.value(QLatin1String("name"));
        const QJsonValue downloadValue = entry.value(QLatin1String("download_url"));
        if (!nameValue.isString() || !nameValue.toString().endsWith(QLatin1String(".md")) || !downloadValue.isString())
            continue;
        const QString downloadURL = downloadValue.toString();
        const QUrl download(downloadURL, QUrl::StrictMode);
        if (!source.allowsDownload(download))
            continue;
        if (fetched == source.maxSkillFiles)
            break;
        ++fetched;

        const SkillFetchReply file =
            co_await guarded(this, fetchSkillResource(session, download, source.maxSkillFileBytes, token));
        const std::optional<QString> skillText =
            file.status == 200 && file.body ? text::strictUtf8(*file.body, text::InitialBom::dropped) : std::nullopt;
        if (!skillText)
            continue;
        const std::optional<QString> owner = signedInOwner(expectedOwnerId);
        if (!owner)
            continue;

        const QString name = nameValue.toString();
        const QString baseName = QString(name).remove(QStringLiteral(".md"));
        SkillWrite skill;
        skill.sourceURI = downloadURL;
        skill.ownerId = *owner;
        skill.title = skillTitle(*skillText, downloadURL, folderNameOf(entry, name, repositoryName), baseName);
        skill.roleId = roleId;
        skill.isEnabledWhenNew = true;
        Settled<QString> sealed = co_await guarded(this, settled(m_dependencies.cipher->seal(*skillText)));
        if (isCancelled(sealed.failure))
            std::rethrow_exception(sealed.failure);
        if (sealed.failure)
            continue;
        skill.sealedContent = std::move(*sealed.value);
        // The user may have changed while the text was sealed: the record
        // must belong to the user whose key sealed it.
        if (signedInOwner(expectedOwnerId) != owner)
            continue;
        const bool wasStored = co_await guarded(this, storeSkill(std::move(skill)));
        stored += wasStored ? 1 : 0;
        token.throwIfCancelled();
    }
    co_return stored;
}

} // namespace quorell
