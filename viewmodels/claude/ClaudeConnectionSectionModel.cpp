/*
 * Turns the section's events into coroutine runs on a shared ClaudeConnectionModel and passes that
 * model's changes on. Two lifetimes are kept apart: the appearance load sits in a handle the
 * section cancels, while the other actions go through startAction, which holds the connection
 * strongly and the section weakly. No connection state is copied here, so after changed a reader
 * goes to connection() for the values.
 */
#include "viewmodels/claude/ClaudeConnectionSectionModel.h"

#include "platform/accessibility/AccessibilityAnnouncer.h"

#include <QtCore/QPointer>

namespace quorell {

ClaudeConnectionSectionModel::ClaudeConnectionSectionModel(std::shared_ptr<ClaudeConnectionModel> connection,
    AccessibilityAnnouncer &announcer, std::function<void(QString)> onConnected, QObject *parent)
    : QObject(parent)
    , m_connection(std::move(connection))
    , m_announcer(announcer)
    , m_onConnected(std::move(onConnected))
{
    // The field argument is dropped, so a listener has to read both state and account again. The
    // connection can outlive the section, and Qt ends this link when either side is destroyed.
    QObject::connect(m_connection.get(), &ClaudeConnectionModel::changed, this, &ClaudeConnectionSectionModel::changed);
}

ClaudeConnectionSectionModel::~ClaudeConnectionSectionModel()
{
    m_appearanceLoad.cancel();
}

// The returned handle is not kept, so neither hidden nor the destructor can cancel an action. An
// action must test self after each wait before it uses the section.
template <typename Action>
void ClaudeConnectionSectionModel::startAction(Action action)
{
    // The task holds the model, so an action runs to its end after the
    // section closed; what it tells the section then reaches nobody.
    startTaskNow([connection = m_connection, self = QPointer(this),
                     action = std::move(action)](CancellationToken) -> QCoro::Task<void> {
        auto work = action(connection, self);
        co_await std::move(work);
    });
}

// Cancelling first keeps one appearance load under the handle even when shown is called twice
// without hidden between.
void ClaudeConnectionSectionModel::shown()
{
    m_appearanceLoad.cancel();
    m_appearanceLoad = startTaskNow([connection = m_connection](CancellationToken token) -> QCoro::Task<void> {
        auto load = connection->load(std::move(token));
        co_await std::move(load);
    });
}

void ClaudeConnectionSectionModel::hidden()
{
    // This reaches the load through its token; the loads of checkAgain and applicationBecameActive
    // get no token and go on.
    m_appearanceLoad.cancel();
}

void ClaudeConnectionSectionModel::checkAgain()
{
    startAction([](std::shared_ptr<ClaudeConnectionModel> connection,
                    QPointer<ClaudeConnectionSectionModel> self) -> QCoro::Task<void> {
        auto load = connection->load();
        const bool applied = co_await std::move(load);
        // A load that a newer one superseded announces nothing.
        if (applied && self)
            self->m_announcer.announce(connection->state().statusText());
    });
}

// The case converts to a state without payload and is compared whole. That works for
// helperNotInstalled, which carries none; the same test against ready would miss a ready state
// with a subscription.
void ClaudeConnectionSectionModel::applicationBecameActive()
{
    // Only the install hint waits for the person to come back.
    if (m_connection->state() != ClaudeConnectionState::Case::helperNotInstalled)
        return;
    startAction([](std::shared_ptr<ClaudeConnectionModel> connection,
                    QPointer<ClaudeConnectionSectionModel>) -> QCoro::Task<void> {
        auto load = connection->load();
        co_await std::move(load);
    });
}

void ClaudeConnectionSectionModel::connectClaude()
{
    startAction([](std::shared_ptr<ClaudeConnectionModel> connection,
                    QPointer<ClaudeConnectionSectionModel> self) -> QCoro::Task<void> {
        auto connect = connection->connect();
        const std::optional<QString> id = co_await std::move(connect);
        // A failed connect gives no id and calls nothing. The callback is tested too, because
        // calling an empty std::function throws.
        if (id && self && self->m_onConnected)
            self->m_onConnected(*id);
    });
}

void ClaudeConnectionSectionModel::signInToClaude()
{
    startAction([](std::shared_ptr<ClaudeConnectionModel> connection,
                    QPointer<ClaudeConnectionSectionModel>) -> QCoro::Task<void> {
        auto signIn = connection->signIn();
        co_await std::move(signIn);
    });
}

void ClaudeConnectionSectionModel::useThisComputer()
{
    startAction([](std::shared_ptr<ClaudeConnectionModel> connection,
                    QPointer<ClaudeConnectionSectionModel>) -> QCoro::Task<void> {
        auto move = connection->moveToThisMac();
        co_await std::move(move);
    });
}

} // namespace quorell
