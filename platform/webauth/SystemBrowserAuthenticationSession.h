#pragma once

#include "base/async/SharedCompletion.h"
#include "base/async/TaskHandle.h"
#include "platform/webauth/WebAuthenticationSession.h"

#include <chrono>
#include <functional>
#include <optional>

namespace quorell {

class Clock;

// Opens https URLs in the user's default browser; false for any other URL or
// when nothing could open it.
bool openInSystemBrowser(const QUrl &url);

// The sign-in page in the user's own browser (which always shares its
// cookies: an ephemeral session cannot be asked for). The browser hands the
// callback to the app by starting it with the URL, and the app passes it to
// deliverCallback. One flow at a time: a new one cancels the one waiting.
// A flow waits at most timeLimit on the clock, then fails with timedOut.
// Main thread only.
class SystemBrowserAuthenticationSession final : public WebAuthenticationSession
{
public:
    using Opener = std::function<bool(const QUrl &url)>;
    static constexpr std::chrono::milliseconds kDefaultTimeLimit = std::chrono::minutes(10);

    SystemBrowserAuthenticationSession(Clock &clock, Opener opener,
        std::chrono::milliseconds timeLimit = kDefaultTimeLimit);
    // A waiting flow ends with canceledLogin.
    ~SystemBrowserAuthenticationSession() override;
    SystemBrowserAuthenticationSession(const SystemBrowserAuthenticationSession &) = delete;
    SystemBrowserAuthenticationSession &operator=(const SystemBrowserAuthenticationSession &) = delete;

    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, bool prefersEphemeralSession) override;

    // Completes the waiting flow with url when its scheme is the flow's
    // callback scheme; the first such URL wins. Anything else is ignored.
    // Whether url was taken.
    bool deliverCallback(const QUrl &url);
    // The waiting flow, if any, ends with canceledLogin.
    void cancel();
    bool isWaiting() const { return m_waiting.has_value(); }

private:
    struct Waiting
    {
        quint64 flow = 0;
        QString callbackScheme;
        SharedCompletion<QUrl> result;
        TaskHandle timeLimit;
    };

    // Ends the waiting flow (if it is still flow) with url or error; the
    // flow resumes from the event loop, never inside this call.
    void finish(quint64 flow, std::optional<QUrl> url, std::exception_ptr error);

    Clock &m_clock;
    Opener m_opener;
    std::chrono::milliseconds m_timeLimit;
    std::optional<Waiting> m_waiting;
    quint64 m_lastFlow = 0;
};

} // namespace quorell
