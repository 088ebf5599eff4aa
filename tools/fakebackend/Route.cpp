#include "tools/fakebackend/Route.h"

#include "tools/fakebackend/Gate.h"

#include <utility>

namespace quorell::fake {

namespace {
Handler fixed(Reply reply)
{
    return [reply = std::move(reply)](const Request &) { return reply; };
}
} // namespace

Route::Route(QByteArray method, QByteArray pattern)
    : m_method(std::move(method)), m_pattern(std::move(pattern))
{
}

Route &Route::always(Reply reply)
{
    return always(fixed(std::move(reply)));
}

Route &Route::always(Handler handler)
{
    m_always = std::move(handler);
    return *this;
}

Route &Route::once(Reply reply)
{
    return once(fixed(std::move(reply)));
}

Route &Route::once(Handler handler)
{
    m_queue.emplace_back(std::move(handler));
    return *this;
}

std::shared_ptr<Gate> Route::hold()
{
    auto gate = std::make_shared<Gate>();
    m_queue.emplace_back(gate);
    return gate;
}

std::optional<Route::Responder> Route::takeResponder()
{
    ++m_calls;
    if (!m_queue.empty()) {
        Responder next = std::move(m_queue.front());
        m_queue.pop_front();
        return next;
    }
    if (m_always)
        return Responder(m_always);
    return std::nullopt;
}

} // namespace quorell::fake
