#pragma once

#include <QtCore/QObject>

#include <optional>

namespace quorell::fake::demo {

// Lets a test pace the demo agent's replies itself, so that what it sees of
// a reply while it is written never hangs on how fast the machine is. Open,
// as it starts, every fact goes out at its time. A turn that starts while
// it is held sends no more pieces of its reply (its text facts) than the
// test has let out since the hold, and ends only after the last of them; its
// other facts keep their times. Once that hold is over (open, or held
// anew), the turn goes on at its times, what is overdue at once.
class PieceGate : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a hold: the turns that start from now send no piece yet.
    void hold();
    // One more piece for each turn of the current hold.
    void letOutOne();
    void open();

    // The hold a turn starting now falls under; none while open.
    std::optional<int> currentHold() const;
    // How many pieces a turn of that hold may send; none once it is over.
    std::optional<qsizetype> piecesLetOut(int hold) const;

Q_SIGNALS:
    // A hold started or ended, or let out a piece.
    void changed();

private:
    int m_holds = 0;
    bool m_held = false;
    qsizetype m_letOut = 0;
};

} // namespace quorell::fake::demo
