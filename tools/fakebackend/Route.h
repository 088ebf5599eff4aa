#pragma once

#include "tools/fakebackend/Reply.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <chrono>

#include <deque>
#include <memory>
#include <optional>
#include <variant>

namespace quorell::fake {

class Gate;

// The script of one method and path pattern. Calls take the "once" replies
// and gates in the order they were added, then the "always" reply; a call
// with nothing scripted gets a 500 that names the route.
class Route
{
public:
    using Responder = std::variant<Reply, Handler, std::shared_ptr<Gate>>;

    Route(QByteArray method, QByteArray pattern);

    Route &always(Reply reply);
    Route &always(Handler handler);
    Route &once(Reply reply);
    Route &once(Handler handler);
    // The next call gets what "always" answers now, its body held back for
    // pause: the same reply, slow.
    Route &onceLate(std::chrono::milliseconds pause);
    // The next call waits until the returned gate is released.
    std::shared_ptr<Gate> hold();

    const QByteArray &method() const { return m_method; }
    const QByteArray &pattern() const { return m_pattern; }
    int calls() const { return m_calls; }
    // Whether the next call may read the whole body: a handler or a gate
    // answers it, not a fixed reply.
    bool nextNeedsBody() const;

    // Counts a call and gives what answers it.
    std::optional<Responder> takeResponder();

private:
    QByteArray m_method;
    QByteArray m_pattern;
    std::deque<Responder> m_queue;
    std::optional<Responder> m_always;
    int m_calls = 0;
};

} // namespace quorell::fake
