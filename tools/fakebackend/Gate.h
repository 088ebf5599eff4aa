#pragma once

#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"

#include <functional>
#include <optional>

namespace quorell::fake {

// Holds one call of a route until the test releases it with a reply. A
// release before the request arrives answers it as soon as it comes.
class Gate
{
public:
    bool hasArrived() const { return m_request.has_value(); }
    // The held request; only once it has arrived.
    const Request &request() const { return *m_request; }
    bool isReleased() const { return m_released; }
    // The client closed the connection while its request was held.
    bool clientDisconnected() const { return m_clientDisconnected; }

    // Sends the reply; a second release is ignored.
    void release(Reply reply);

private:
    friend class FakeBackend;
    friend class Connection;

    void arrive(const Request &request);
    // The connection to answer on; called at once when already released.
    void attach(std::function<void(const Reply &)> send);
    void markClientDisconnected() { m_clientDisconnected = true; }

    std::optional<Request> m_request;
    std::optional<Reply> m_reply;
    std::function<void(const Reply &)> m_send;
    bool m_released = false;
    bool m_clientDisconnected = false;
};

} // namespace quorell::fake
