#pragma once

#include "services/streaming/StreamingSession.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <concepts>
#include <utility>

namespace quorell {

// One thread's line of the changes bus; observers connect through
// ThreadSessionChanges::observe.
class ThreadSessionChannel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    void changed(quorell::FieldSet<quorell::StreamingSession::Field> fields);
};

// The changes of each thread's live session, told at once to the observers
// of that thread alone: the fields its stored session changed, in the one
// delivery the session made, or every field when the thread's session was
// stored, replaced or dropped. A change in one thread costs the observers of
// the others nothing. A thread gets its line when first observed, and keeps
// it while the bus lives. Main thread only.
class ThreadSessionChanges final : public QObject
{
    Q_OBJECT

public:
    using Fields = StreamingSession::Fields;

    // What a session stored, replaced or dropped tells.
    static constexpr Fields everyField{StreamingSession::Field::store, StreamingSession::Field::turn,
        StreamingSession::Field::answer, StreamingSession::Field::progress, StreamingSession::Field::timing,
        StreamingSession::Field::stop, StreamingSession::Field::waits, StreamingSession::Field::error,
        StreamingSession::Field::agent};

    using QObject::QObject;

    // Tells handler each change of threadId's session until context is
    // destroyed or the connection is cut.
    template <typename Handler>
        requires(std::invocable<Handler &, Fields>)
    QMetaObject::Connection observe(const QString &threadId, const QObject *context, Handler handler)
    {
        return connect(&channel(threadId), &ThreadSessionChannel::changed, context, std::move(handler),
            Qt::DirectConnection);
    }

    void tell(const QString &threadId, Fields fields);

private:
    ThreadSessionChannel &channel(const QString &threadId);

    QHash<QString, ThreadSessionChannel *> m_channels;
};

} // namespace quorell
