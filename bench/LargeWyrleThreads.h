#pragma once

#include "models/workspace/Thread.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTime>

namespace quorell::bench {

inline const QString kLargeWyrleId = QStringLiteral("wyrle-1");

// The threads of one large wyrle, newest first, ten minutes apart: titles a
// search can narrow, each last touched when it was made.
inline QList<Thread> largeWyrleThreads(int count)
{
    QList<Thread> threads;
    threads.reserve(count);
    const QDateTime newest(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    for (int i = 0; i < count; ++i) {
        Thread thread;
        thread.id = QStringLiteral("thread-%1").arg(i);
        thread.userId = QStringLiteral("p1");
        thread.wyrleId = kLargeWyrleId;
        thread.title = QStringLiteral("Roadmap review #%1").arg(i);
        thread.createdAt = newest.addSecs(-qint64(i) * 600);
        thread.updatedAt = thread.createdAt;
        thread.lastMessageAt = thread.createdAt;
        thread.messageCount = 4;
        threads.append(thread);
    }
    return threads;
}

} // namespace quorell::bench
