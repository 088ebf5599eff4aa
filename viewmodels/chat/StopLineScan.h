#pragma once

#include "base/list/ListMark.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

struct StopLineCandidate;
struct StopLineSources;

// What the search for stop-line candidates reads of a thread's messages and
// events, kept between searches: messages appended to those read last, or
// put in front of them (the list's mark says so), under the same events, are
// read alone, so a message arriving in a long thread, or a page of older
// ones, costs what it adds. Any other change reads everything again. The candidates are those stopLineCandidates gives for
// the same sources.
class StopLineScan
{
public:
    // Reads what changed since the last update; mark is where the messages'
    // list stands.
    void update(const QList<ChatMessage> &messages, const ListMark &mark, const QList<ThreadsAPI::ThreadEvent> &events);
    // sources' messages and events are those of the last update.
    QList<StopLineCandidate> candidates(const StopLineSources &sources) const;

private:
    void readEvents();
    // Reads the messages [from, to).
    void readMessages(const QList<ChatMessage> &messages, qsizetype from, qsizetype to);
    // Reads the first front messages, put in front of those read.
    void readFront(const QList<ChatMessage> &messages, qsizetype front);

    ListMark m_read;
    QList<ThreadsAPI::ThreadEvent> m_events;
    bool m_isRead{false};

    // Of the events: the turn of each user message they report, the turns
    // asked to stop (each once, in the order asked), and the messages they
    // report of those turns.
    QHash<QString, QString> m_turnOfUserMessage;
    QStringList m_stopRequestedTurns;
    QHash<QString, QStringList> m_reportedMessagesOfStoppedTurn;

    // Of the messages: the cancelled replies that name their turn, by index;
    // every id and turn; the turns and runs an answer names.
    QList<qsizetype> m_cancelledReplies;
    QSet<QString> m_messageIds;
    QSet<QString> m_messageTurnIds;
    QSet<QString> m_answeredIds;
    // The user messages whose turn has not answered (yet), without an
    // answer naming no turn after them: appending never brings one back.
    struct OpenTurn
    {
        qsizetype index{0};
        QString turnId{};
    };
    QList<OpenTurn> m_openTurns;
    qsizetype m_lastUserMessage{-1};
};

} // namespace quorell
