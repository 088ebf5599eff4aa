/*
 * Answers the two Notion picker routes from fixed lists built in code. Each handler first calls
 * demoNotionRefusal, which either yields the 409 reply or fills in the search text, and then
 * filters its list by that text. The store is passed only to the signedIn wrapper; the lists don't
 * depend on it.
 */
#include "tools/fakebackend/demo/NotionPickerRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace quorell::fake::demo {

namespace {

const QString demoNotionPickerStudioWyrleId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoNotionPickerAccountId = QStringLiteral("c0a11e55-0001-4c00-8000-000051000001");
// The page Studio's binding chose, as the app-send routes list it.
const QString demoNotionHandbookId = QStringLiteral("9a6e5100-0001-4a00-8000-000051000002");

// The number is padded to four digits, so 2 ends the id in 0002 and 101 in 0101. Pages, databases
// and columns draw on the same numbers, so a new entry needs one that isn't in use.
QString demoNotionId(int number)
{
    return QStringLiteral("9a6e5100-0001-4a00-8000-00005604%1").arg(number, 4, 10, QLatin1Char('0'));
}

struct DemoNotionPage
{
    QString id;
    QString title;
    // Empty for a page at the top level.
    QString parentId;
};

// Most recently edited first.
QList<DemoNotionPage> demoNotionPages()
{
    // The list order is the reply order, as the filter doesn't sort. Parents are linked by id
    // alone: "First week" sits under "Onboarding", which sits under "Studio handbook".
    return {
        {demoNotionId(2), QStringLiteral("First week"), demoNotionId(1)},
        {demoNotionId(1), QStringLiteral("Onboarding"), demoNotionHandbookId},
        {demoNotionHandbookId, QStringLiteral("Studio handbook"), {}},
        {demoNotionId(3), QStringLiteral("Brand voice"), demoNotionHandbookId},
        {demoNotionId(4), QStringLiteral("Release notes"), {}},
        {demoNotionId(5), QStringLiteral("Meeting notes"), {}},
        {demoNotionId(6), QStringLiteral("Weekly sync"), demoNotionId(5)},
    };
}

// Each pair is a column's number for demoNotionId and its UTF-8 name.
QJsonArray demoNotionColumns(std::initializer_list<std::pair<int, const char *>> columns)
{
    QJsonArray array;
    for (const auto &[number, name] : columns)
        array.append(QJsonObject{{QStringLiteral("id"), demoNotionId(number)},
            {QStringLiteral("name"), QString::fromUtf8(name)}});
    return array;
}

QJsonArray demoNotionDatabases()
{
    return {
        QJsonObject{{QStringLiteral("id"), demoNotionId(101)}, {QStringLiteral("name"), QStringLiteral("Studio tasks")},
            {QStringLiteral("people"), demoNotionColumns({{111, "Assignee"}})},
            {QStringLiteral("statuses"), demoNotionColumns({{112, "Status"}})},
            {QStringLiteral("dates"), demoNotionColumns({{113, "Due"}})}},
        QJsonObject{{QStringLiteral("id"), demoNotionId(102)}, {QStringLiteral("name"), QStringLiteral("Launch plan")},
            {QStringLiteral("people"), demoNotionColumns({{121, "Owner"}, {122, "Reviewer"}})},
            {QStringLiteral("statuses"), demoNotionColumns({{123, "Stage"}})},
            {QStringLiteral("dates"), demoNotionColumns({{124, "Start"}, {125, "Deadline"}})}},
    };
}

// Null when the request is Studio's through its Notion account; the text
// searched comes back in query.
std::optional<Reply> demoNotionRefusal(const Request &request, QString &query)
{
    const QUrlQuery items(QString::fromLatin1(request.query()));
    query = items.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded);
    // Both have to match; a request that leaves out expected_account_id is refused like one that
    // names another account.
    if (request.pathParams.value(QStringLiteral("wyrle_id")) != demoNotionPickerStudioWyrleId
        || items.queryItemValue(QStringLiteral("expected_account_id"), QUrl::FullyDecoded) != demoNotionPickerAccountId)
        return detail(QStringLiteral("The wyrle's Notion binding uses another account."), 409);
    return std::nullopt;
}

Reply demoNotionPageList(const Request &request)
{
    QString query;
    if (std::optional<Reply> refusal = demoNotionRefusal(request, query))
        return *refusal;
    QJsonArray pages;
    for (const DemoNotionPage &page : demoNotionPages()) {
        // Without a query every title matches. A hit is listed without its ancestors: "week" finds
        // "First week" and "Weekly sync", whose parent_id then names a page that isn't in the
        // reply.
        if (!page.title.contains(query, Qt::CaseInsensitive))
            continue;
        QJsonObject listed{{QStringLiteral("id"), page.id}, {QStringLiteral("title"), page.title}};
        // A top-level page has no parent_id member at all, rather than an empty one.
        if (!page.parentId.isEmpty())
            listed.insert(QStringLiteral("parent_id"), page.parentId);
        pages.append(listed);
    }
    // All matches go out in one reply, so "more" is false whatever was searched.
    return Reply::json(QJsonObject{{QStringLiteral("pages"), pages}, {QStringLiteral("more"), false}});
}

Reply demoNotionDatabaseList(const Request &request)
{
    QString query;
    if (std::optional<Reply> refusal = demoNotionRefusal(request, query))
        return *refusal;
    QJsonArray databases;
    for (const QJsonValue &database : demoNotionDatabases()) {
        if (database.toObject().value(QStringLiteral("name")).toString().contains(query, Qt::CaseInsensitive))
            databases.append(database);
    }
    // A bare array, while the page list is wrapped in an object.
    return Reply::json(databases);
}

} // namespace

void serveNotionPickerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps/notion/pages")
        .always(signedIn(store, demoNotionPageList));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/connected-apps/notion/databases")
        .always(signedIn(store, demoNotionDatabaseList));
}

} // namespace quorell::fake::demo
