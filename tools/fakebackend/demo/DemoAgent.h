#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <chrono>
#include <memory>
#include <optional>

namespace quorell::fake {
struct Reply;
}

namespace quorell::fake::demo {

class DemoStore;

// The demo's scripted agent. Every turn it starts plays the same script: a
// tool call that starts and ends, a short reply in a few text pieces and a
// "terminal" fact that names the saved reply. Fact n falls due n pauses after
// the start; the turn completes when its terminal fact falls due, which is
// the owner's to call (complete): then the reply joins the thread's messages
// and the turn leaves the running turns. Everything else is read off the
// clock, so a stream or a snapshot shows what a real agent would have done
// by then.
class DemoAgent
{
public:
    using Clock = std::chrono::steady_clock;

    DemoAgent(std::shared_ptr<DemoStore> store, std::chrono::milliseconds pause);

    // Records a turn on the thread, running from `now` (the user's message,
    // when there is one, joins its messages), and lists it among the running
    // turns; its id.
    QString startTurn(const QString &threadId, const QString &message, const std::optional<QString> &clientMessageId,
        Clock::time_point now);
    // How long after its start a turn completes.
    std::chrono::milliseconds runTime() const;
    // Saves the reply and ends the turn; once only.
    void complete(const QString &turnId);

    bool hasTurn(const QString &turnId) const { return m_turns.contains(turnId); }
    // The turn's state at `now`, as "/turns/{id}/state" and a "catchup"
    // event carry it.
    QJsonObject snapshot(const QString &turnId, Clock::time_point now) const;
    // The turn's event stream after fact `after`, as asked at `now`: a
    // "catchup" snapshot, the facts already due, the "replayed" marker, then
    // the facts still to come, each at its time, and a last snapshot once
    // the turn completed.
    Reply events(const QString &turnId, qint64 after, Clock::time_point now) const;

    // The canned reply every turn gives.
    static QString replyText();

private:
    struct Turn
    {
        QString turnId;
        QString threadId;
        QString replyId;
        Clock::time_point startedAt;
        QDateTime startedWall;
        bool completed = false;
    };

    // Facts 1 to n of the script, the terminal one last.
    QJsonArray facts(const Turn &turn) const;
    // How many facts are out at `now`: the terminal one only once completed.
    qsizetype publishedFacts(const Turn &turn, Clock::time_point now) const;
    QJsonObject snapshotOf(const Turn &turn, qsizetype published) const;
    Clock::time_point dueAt(const Turn &turn, qint64 seq) const { return turn.startedAt + seq * m_pause; }
    // The wall time of that moment, as the backend writes times.
    QString wallTextAt(const Turn &turn, std::chrono::milliseconds offset) const;

    std::shared_ptr<DemoStore> m_store;
    std::chrono::milliseconds m_pause;
    QHash<QString, Turn> m_turns;
};

} // namespace quorell::fake::demo
