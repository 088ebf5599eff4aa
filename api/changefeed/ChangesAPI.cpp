/*
 * Forms the query for one page of the change feed, sends it bound to one account and decodes the
 * reply. The page decoder reads its rows through Row, so a failure in a row surfaces as a failure
 * of the whole Response. Nothing is kept between calls: the caller passes the position and epoch
 * in and takes the next ones from the reply.
 */
#include "api/changefeed/ChangesAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "base/json/Reader.h"

namespace quorell::ChangesAPI {

Row Row::fromJson(const json::Reader &r)
{
    return Row{
        .seq = r.required<qint64>("seq"),
        .kind = r.required<QString>("kind"),
        .scopeId = r.optional<QString>("scope_id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .oldWyrleId = r.optional<QString>("old_wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .turnId = r.optional<QString>("turn_id"),
        .status = r.optional<QString>("status"),
        .pending = r.optional<QString>("pending"),
        .originInstallationId = r.optional<QString>("origin_installation_id"),
        .originRequestId = r.optional<QString>("origin_request_id"),
        .at = r.required<QString>("at"),
    };
}

Response Response::fromJson(const json::Reader &r)
{
    return Response{
        .enabled = r.required<bool>("enabled"),
        .resync = r.required<bool>("resync"),
        .epoch = r.optional<QString>("epoch"),
        .changes = r.required<QList<Row>>("changes"),
        .nextCursor = r.optional<qint64>("next_cursor"),
        .head = r.optional<qint64>("head"),
        .more = r.required<bool>("more"),
    };
}

// A position of 42, epoch "e1" and a limit of 100 give "/changes?after=42&epoch=e1&limit=100". The
// epoch is free text and relies on the percent encoding; the numbers are plain decimal. No range
// is checked here.
APIRequestSpec changesSpec(qint64 after, const QString &epoch, qint64 limit)
{
    return {.path = QStringLiteral("/changes")
            + percentEncodedQuery({{QStringLiteral("after"), QString::number(after)}, {QStringLiteral("epoch"), epoch},
                {QStringLiteral("limit"), QString::number(limit)}}),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<Response> fetchChanges(qint64 after, QString epoch, qint64 limit, QString account, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = changesSpec(after, epoch, limit);
    // Binding to the account keeps a cursor that belongs to one user from being sent under
    // another's token after a switch.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(account));
    co_return co_await client.request<Response>(std::move(spec), std::move(options), std::move(token));
}

} // namespace quorell::ChangesAPI
