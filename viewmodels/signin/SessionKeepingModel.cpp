#include "viewmodels/signin/SessionKeepingModel.h"

#include "base/async/TaskHandle.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

SessionKeepingModel::SessionKeepingModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
    m_dependencies.observe([self = QPointer<SessionKeepingModel>(this)] {
        if (self)
            Q_EMIT self->changed();
    });
}

std::optional<QString> SessionKeepingModel::message() const
{
    const std::optional<SecretStoreErrorKind> failure = m_dependencies.failure();
    if (!failure)
        return std::nullopt;
    return SecretStoreError(*failure).message();
}

void SessionKeepingModel::setRetrying(bool retrying)
{
    if (retrying == m_isRetrying)
        return;
    m_isRetrying = retrying;
    Q_EMIT changed();
}

void SessionKeepingModel::tryAgain()
{
    if (m_isRetrying)
        return;
    setRetrying(true);
    startTaskNow([self = QPointer<SessionKeepingModel>(this), keepAgain = m_dependencies.keepAgain](
                     CancellationToken) -> QCoro::Task<void> {
        try {
            co_await keepAgain();
        } catch (...) {
            // The outcome shows in the failure; the button must come back however it ended.
        }
        if (self)
            self->setRetrying(false);
    });
}

} // namespace quorell
