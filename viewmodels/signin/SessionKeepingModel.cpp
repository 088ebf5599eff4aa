/*
 * Turns the two keyring failures into one notice and runs the retry behind it. The notice is not
 * stored: notice() works it out from the dependencies on each call, and the observer only tells
 * views to ask again. tryAgain picks the read or the write by the same precedence as notice(), and
 * m_isRetrying keeps a second retry from starting meanwhile.
 */
#include "viewmodels/signin/SessionKeepingModel.h"

#include "base/async/TaskHandle.h"
#include "platform/secrets/SecretStoreError.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <utility>

namespace quorell {

SessionKeepingModel::SessionKeepingModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    // The registration has no way to be undone, so the callback holds a QPointer and does nothing
    // once the model has gone.
    m_dependencies.observe([self = QPointer<SessionKeepingModel>(this)] {
        if (self)
            self->m_notifier.notify(Field::notice);
    });
}

std::optional<SessionKeepingModel::Notice> SessionKeepingModel::notice() const
{
    // The reading failure is asked first and hides a keeping failure when both are set.
    if (const std::optional<SecretStoreErrorKind> failure = m_dependencies.readingFailure()) {
        return Notice{
            .kind = Notice::Kind::startWaits,
            .heading =
                QCoreApplication::translate("SessionKeepingModel", "Quorell can\u2019t open your saved sign-in yet"),
            .message = SecretStoreError(*failure).message(),
        };
    }
    if (const std::optional<SecretStoreErrorKind> failure = m_dependencies.keepingFailure()) {
        return Notice{
            .kind = Notice::Kind::notKept,
            .heading = QCoreApplication::translate("SessionKeepingModel",
                "You\u2019ll have to sign in again the next time you open Quorell"),
            .message = SecretStoreError(*failure).message(),
        };
    }
    return std::nullopt;
}

void SessionKeepingModel::setRetrying(bool retrying)
{
    m_notifier.assign(m_isRetrying, retrying, Field::isRetrying);
}

void SessionKeepingModel::tryAgain()
{
    if (m_isRetrying)
        return;
    // Set before the task starts, so a second call made while the first is waiting is refused.
    setRetrying(true);
    // The stored session first: nothing is kept before it is read.
    std::function<QCoro::Task<void>()> again =
        m_dependencies.readingFailure() ? m_dependencies.readAgain : m_dependencies.keepAgain;
    // The callable was chosen and moved in beforehand, so the retry needs no access to the model
    // while it runs.
    startTaskNow(
        [self = QPointer<SessionKeepingModel>(this), again = std::move(again)](CancellationToken) -> QCoro::Task<void> {
            try {
                co_await again();
            } catch (...) {
                // The outcome shows in the failure; the button must come back however it ended.
            }
            // The model may have been destroyed during the await, so the pointer is checked again.
            if (self)
                self->setRetrying(false);
        });
}

} // namespace quorell
