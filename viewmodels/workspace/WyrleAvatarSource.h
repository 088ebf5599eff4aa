#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class Clock;
class CurrentAccount;

// Where wyrle icons get their uploaded pictures: the cache on disk first,
// then the backend for whoever is signed in. The root makes one for the main
// window's whole life, across accounts; every icon reads it.
struct WyrleAvatarSource
{
    // The waits between attempts.
    Clock &clock;
    // The signed-in account: each attempt is made for the session it begins
    // in, and its reply is used only while that session lasts.
    const CurrentAccount &account;
    // The picture's bytes as the backend sends them, for that user only.
    std::function<QCoro::Task<QByteArray>(QString wyrleId, QString avatar, QString expectedUserId,
        CancellationToken token)>
        fetch;
    // The bytes kept for that wyrle and avatar value; none when missing or unreadable.
    std::function<std::optional<QByteArray>(const QString &wyrleId, const QString &avatar)> readCached;
    // Keeps the bytes, best effort, dropping the wyrle's older pictures.
    std::function<void(const QByteArray &data, const QString &wyrleId, const QString &avatar)> storeCached;
};

} // namespace quorell
