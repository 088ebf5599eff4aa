#pragma once

#include <qcoro/qcorotask.h>

#include <functional>

namespace quorell {

class Clock;
struct TurnStateSnapshot;

// How many times a turn's state is asked for before a 404 stands.
inline constexpr int turnStateNotFoundAttempts = 4;

// The turn's state as load reads it, asked again after a 404 with the
// back-off a turn's stream keeps for not-found answers (0.5, 1 and 2 s): a
// 404 is the server's last word on a turn only when it keeps saying so, and
// a moment's miss must not end a live turn for the rest of the session. Any
// other failure, and the last 404, is thrown as it came.
QCoro::Task<TurnStateSnapshot> loadTurnStateConfirmingNotFound(std::function<QCoro::Task<TurnStateSnapshot>()> load,
    Clock &clock);

} // namespace quorell
