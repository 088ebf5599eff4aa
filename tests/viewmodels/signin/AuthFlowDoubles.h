#pragma once

#include "base/async/SharedCompletion.h"
#include "base/error/Error.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/auth/AuthFlowManaging.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace quorell::test {

// A session service whose every call waits until the test ends it.
class HeldAuthFlowManager final : public AuthFlowManaging
{
public:
    // One recorded call. Operations leave unset what they do not take. The completion is a shared
    // handle: the copy in the list and the one the coroutine waits on stand for the same wait, so
    // ending one resumes the other.
    struct Call
    {
        QString operation;
        QString email{};
        QString password{};
        std::optional<QString> displayName{};
        SharedCompletion<> completion{};
    };

    QCoro::Task<void> signIn(QString email, QString password) override
    {
        return held(Call{.operation = QStringLiteral("signIn"), .email = email, .password = password});
    }
    QCoro::Task<void> signUp(QString email, QString password, std::optional<QString> displayName) override
    {
        return held(Call{.operation = QStringLiteral("signUp"),
            .email = email,
            .password = password,
            .displayName = displayName});
    }
    QCoro::Task<void> signInWithGoogle() override
    {
        return held(Call{.operation = QStringLiteral("signInWithGoogle")});
    }
    QCoro::Task<void> signInWithGitHub() override
    {
        return held(Call{.operation = QStringLiteral("signInWithGitHub")});
    }
    QCoro::Task<void> sendPasswordReset(QString email) override
    {
        return held(Call{.operation = QStringLiteral("sendPasswordReset"), .email = email});
    }

    const QList<Call> &calls() const { return m_calls; }
    // Names in call order, for comparing a whole sequence at once.
    QStringList operations() const
    {
        QStringList names;
        for (const Call &call : m_calls)
            names.append(call.operation);
        return names;
    }
    // Ends every call still held: a held call keeps its coroutine alive.
    void finishAll()
    {
        // Goes by index and reads the size again on each pass, because ending a call resumes its
        // caller, which may start another call and grow the list. Calls the test has already ended
        // are finished once more.
        for (qsizetype i = 0; i < m_calls.size(); ++i)
            finish(i);
    }
    // Ends the call with success, or with the error.
    void finish(qsizetype index) { SharedCompletion<>(m_calls[index].completion).finish(); }
    // Taken by its own type, not a base class, so the exception pointer holds the full error and a
    // catch for that type matches.
    template <typename E>
    void fail(qsizetype index, E error)
    {
        // The handle is copied out of the list before use. The resumed coroutine may append to
        // m_calls and move its elements, which would leave a reference into the list dangling.
        SharedCompletion<>(m_calls[index].completion).fail(std::make_exception_ptr(std::move(error)));
    }

private:
    // Takes the call by value, since the coroutine frame must own it while suspended.
    QCoro::Task<void> held(Call call)
    {
        // Recorded before the wait, so the test can see the call as soon as the operation has
        // suspended.
        m_calls.append(call);
        co_await call.completion.wait();
    }

    QList<Call> m_calls;
};

// Keeps what the sign-in screens send, in order; an authentication error is
// kept as "auth_error" with its method and message.
class RecordingAuthFlowAnalytics final : public AuthFlowAnalyticsTracking
{
public:
    // Equality covers the name and all parameters, so a test comparing events also notices an
    // extra parameter.
    struct Event
    {
        QString name;
        AnalyticsParameters parameters;
        friend bool operator==(const Event &, const Event &) = default;
    };

    void track(const QString &name, const AnalyticsParameters &parameters) override
    {
        m_events.append({name, parameters});
    }
    void trackAuthError(const QString &method, const std::exception_ptr &error) override
    {
        m_events.append({QStringLiteral("auth_error"),
            {{QStringLiteral("auth_method"), method}, {QStringLiteral("message"), errorMessage(error)}}});
    }
    // Keeps the type alone; the error and the optional text are ignored, so tests cannot check
    // them here.
    void trackError(const QString &errorType, const std::exception_ptr &, const std::optional<QString> &) override
    {
        m_events.append({QStringLiteral("app_error"), {{QStringLiteral("error_type"), errorType}}});
    }
    // The second argument is ignored in the same way.
    void trackScreenView(const QString &screenName, const std::optional<QString> &) override
    {
        m_events.append({QStringLiteral("screen_view"), {{QStringLiteral("screen_name"), screenName}}});
    }

    const QList<Event> &events() const { return m_events; }
    QStringList names() const
    {
        QStringList names;
        for (const Event &event : m_events)
            names.append(event.name);
        return names;
    }

private:
    QList<Event> m_events;
};

} // namespace quorell::test
