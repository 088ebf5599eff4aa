#include "tools/fakebackend/Route.h"

#include "tools/fakebackend/Gate.h"

#include <stdexcept>
#include <utility>

namespace quorell::fake {

Route::Route(QByteArray method, QByteArray pattern)
    : m_method(std::move(method))
    , m_pattern(std::move(pattern))
{
}

Route &Route::always(Reply reply)
{
    m_always = Responder(std::move(reply));
    return *this;
}

Route &Route::always(Handler handler)
{
    m_always = Responder(std::move(handler));
    return *this;
}

Route &Route::once(Reply reply)
{
    m_queue.emplace_back(std::move(reply));
    return *this;
}

Route &Route::once(Handler handler)
{
    m_queue.emplace_back(std::move(handler));
    return *this;
}

Route &Route::onceLate(std::chrono::milliseconds pause)
{
    return once([always = m_always, pause](const Request &request) {
        Reply reply;
        if (always && std::holds_alternative<Reply>(*always))
            reply = std::get<Reply>(*always);
        else if (always && std::holds_alternative<Handler>(*always))
            reply = std::get<Handler>(*always)(request);
        else
            throw std::logic_error("a late reply needs an \"always\" reply or handler");
        if (reply.parts.isEmpty())
            reply.parts.append(Reply::Part{});
        reply.parts.first().delay += pause;
        return reply;
    });
}

std::shared_ptr<Gate> Route::hold()
{
    auto gate = std::make_shared<Gate>();
    m_queue.emplace_back(gate);
    return gate;
}

bool Route::nextNeedsBody() const
{
    const Responder *next = !m_queue.empty() ? &m_queue.front() : m_always ? &*m_always : nullptr;
    return next && !std::holds_alternative<Reply>(*next);
}

std::optional<Route::Responder> Route::takeResponder()
{
    ++m_calls;
    if (!m_queue.empty()) {
        Responder next = std::move(m_queue.front());
        m_queue.pop_front();
        return next;
    }
    return m_always;
}

} // namespace quorell::fake
