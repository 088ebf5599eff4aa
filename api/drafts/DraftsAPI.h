#pragma once

#include "api/client/APIRequestSpec.h"
#include "api/drafts/DraftTarget.h"
#include "api/drafts/RemoteDraft.h"
#include "base/async/Cancellation.h"
#include "models/chat/SentStamp.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
class Clock;
class UserDefaults;
namespace json {
class Reader;
}

// The backend's store of composer drafts: read, write and clear one draft
// of a thread ("/threads/{id}/draft") or of a wyrle's new-thread composer
// ("/wyrles/{id}/draft"). Every request needs the account key; every time
// sent is in draft time format (draftTimeText). Nothing here retries or
// judges a reply: that is the draft synchroniser's job.
namespace DraftsAPI {

// The outcome of a write or a clear: whether the server took it, and the
// draft it holds afterwards (none when it holds none).
struct WriteResult
{
    bool applied = false;
    std::optional<RemoteDraft> draft{};

    friend bool operator==(const WriteResult &, const WriteResult &) = default;
};

// The body of a write. Every key is always written.
struct Body
{
    QString text{};
    // Drafts never carry attachments from this client: always [].
    QStringList attachmentIds{};
    QString deviceId{};
    DevicePlatform deviceKind = DevicePlatform::mac;
    QString typedAt{};
    // The device clock when the request was built.
    QString clientNow{};

    QJsonObject toJson() const;
};

// A draft in a reply; every key required, a device kind other than the
// three fails the reply.
struct Wire
{
    RemoteDraft draft{};
    static Wire fromJson(const json::Reader &r);
};

// The reply of a write or clear; "draft" absent or null gives none.
struct WriteWire
{
    WriteResult result{};
    static WriteWire fromJson(const json::Reader &r);
};

// This installation's draft-sync id, kept under "draftSync.installId"; a new
// upper-case UUID is stored there first when it is absent.
QString installationId(UserDefaults &defaults);

// "/threads/" or "/wyrles/" + the encoded id + "/draft"; an id that cannot
// stand as one segment (the empty one included) throws invalidPathSegment.
QString draftPath(const DraftTarget &target);
// "DELETE" of the target's draft, with the typing time and the device
// clock now as "typed_at" and "client_now".
APIRequestSpec removeRequestSpec(const DraftTarget &target, const QDateTime &typedAt, const Clock &clock);

// The draft the server holds for target, or nothing when it answers 404.
// Sent only while accountId is signed in.
QCoro::Task<std::optional<RemoteDraft>> load(DraftTarget target, QString accountId, APIClient &client,
    CancellationToken token = {});
// Writes text as typed at typedAt, as this installation (read from defaults)
// on a mac, stamped with the clock's time now.
QCoro::Task<WriteResult> save(DraftTarget target, QString text, QDateTime typedAt, QString accountId,
    UserDefaults &defaults, const Clock &clock, APIClient &client, CancellationToken token = {});
// Clears the draft typed at typedAt.
QCoro::Task<WriteResult> remove(DraftTarget target, QDateTime typedAt, QString accountId, const Clock &clock,
    APIClient &client, CancellationToken token = {});

} // namespace DraftsAPI

} // namespace quorell
