#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell::json {
class Reader;
}

namespace quorell {

class APIClient;

// The account's change feed: one page request and its reply. Polling, the
// stored cursor and what each change kind refreshes are the feed client's.
namespace ChangesAPI {

// One change of the feed; decoded only. `at` stays the server's text.
struct Row
{
    qint64 seq = 0;
    QString kind{};
    std::optional<QString> scopeId{};
    std::optional<QString> wyrleId{};
    std::optional<QString> oldWyrleId{};
    std::optional<QString> threadId{};
    std::optional<QString> turnId{};
    std::optional<QString> status{};
    std::optional<QString> pending{};
    std::optional<QString> originInstallationId{};
    std::optional<QString> originRequestId{};
    QString at{};

    static Row fromJson(const json::Reader &r);
    friend bool operator==(const Row &, const Row &) = default;
};

// One page of the feed; decoded only, one bad row fails the page.
struct Response
{
    bool enabled = false;
    bool resync = false;
    std::optional<QString> epoch{};
    QList<Row> changes{};
    std::optional<qint64> nextCursor{};
    std::optional<qint64> head{};
    bool more = false;

    static Response fromJson(const json::Reader &r);
    friend bool operator==(const Response &, const Response &) = default;
};

// GET "/changes?after=&epoch=&limit=", all three always present and in this
// order, strict, replying Response; sent without a body and without the
// account key.
APIRequestSpec changesSpec(qint64 after, const QString &epoch, qint64 limit);
// One page, sent only while account is the one signed in.
QCoro::Task<Response> fetchChanges(qint64 after, QString epoch, qint64 limit, QString account, APIClient &client,
    CancellationToken token = {});

} // namespace ChangesAPI

} // namespace quorell
