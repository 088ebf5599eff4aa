#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SharedCompletion.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtCore/QUuid>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace quorell {

class SystemBrowserAuthenticationSession;

// The Drive picker's pages in the browser, one attempt at a time: the
// attempt id orders late arrivals, so a completion or cancel that names an
// attempt no longer current changes nothing. The browser cannot tell us
// that its page was closed: Cancel, hiding the sheet or the web session's
// time limit ends a wait. Lives as long as its sheet; main thread only.
class GooglePickerSession final : public QObject
{
    Q_OBJECT

public:
    // `web` is the picker's own browser session, to which the app hands
    // only "quorell://google-picker" links.
    explicit GooglePickerSession(SystemBrowserAuthenticationSession &web, QObject *parent = nullptr);
    // A waiting flow ends with Cancelled.
    ~GooglePickerSession() override;

    // The window the sheet is in (its QWindow); none while it is in none.
    QObject *anchor() const { return m_anchor; }
    void setAnchor(QObject *window) { m_anchor = window; }

    // The callback URL of this attempt once `start` opened the pages; fails
    // with Cancelled when the attempt is cancelled (token included) and with
    // APIError (invalidResponse) when `start` returns false.
    QCoro::Task<QUrl> waitForCallback(QUuid attempt, std::function<bool()> start, CancellationToken token);
    // Opens url for attempt; whether the browser took it.
    bool openWebSession(const QUrl &url, QUuid attempt);
    // Ends attempt, if current, with the URL or the error.
    void finish(QUuid attempt, std::optional<QUrl> callbackUrl, std::exception_ptr error);
    // Cancels attempt, or whatever is current when none is named.
    void cancel(std::optional<QUuid> attempt = std::nullopt);

    bool isWaiting() const { return m_currentAttempt.has_value(); }

private:
    SystemBrowserAuthenticationSession &m_web;
    QPointer<QObject> m_anchor;
    std::optional<TaskHandle> m_session;
    std::optional<SharedCompletion<QUrl>> m_continuation;
    std::optional<QUuid> m_currentAttempt;
};

} // namespace quorell
