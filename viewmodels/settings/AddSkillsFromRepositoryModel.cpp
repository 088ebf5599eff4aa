/*
 * Imports the skills of a repository and drives the sheet's button phase, failure text and
 * closing. add() starts runImport, which records the outcome and then flashes it through a binding
 * to the phase; until the phase is idle again canAdd refuses another import. A success also starts
 * a separate task that asks for the sheet to close. The tasks hold the model through QPointer,
 * because an import may finish after it is gone.
 */
#include "viewmodels/settings/AddSkillsFromRepositoryModel.h"

#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "platform/net/TransportError.h"

#include <QtCore/QPointer>

#include <chrono>
#include <exception>
#include <utility>

namespace quorell {

AddSkillsFromRepositoryModel::AddSkillsFromRepositoryModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

AddSkillsFromRepositoryModel::~AddSkillsFromRepositoryModel() = default;

namespace {

// Needs a non-null failure, as rethrowing an empty exception_ptr is undefined; runImport calls it
// only after a failed import. Errors of other types count as a problem with the address.
bool failedForWantOfAnAccount(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const net::TransportError &error) {
        return error.code() == net::TransportError::Code::userAuthenticationRequired;
    } catch (...) {
        return false;
    }
}

} // namespace

QString AddSkillsFromRepositoryModel::footer() const
{
    if (!m_failed)
        return QStringLiteral("Each Markdown file directly in the repository, or in the folder the address names, "
                              "becomes a skill.");
    return m_failedSignedOut
        ? QStringLiteral("The skills couldn't be added because you're not signed in. Sign in and try again.")
        : QStringLiteral("The skills couldn't be added. Check the address.");
}

void AddSkillsFromRepositoryModel::setRepositoryURL(const QString &text)
{
    // Typing does not clear m_failed: the failure footer stays until the next add().
    m_notifier.assign(m_repositoryURL, text, Field::repositoryURL);
}

void AddSkillsFromRepositoryModel::add()
{
    if (!canAdd())
        return;
    // Set before the task starts, so a second press already finds canAdd() false.
    m_notifier.assign(m_addPhase, ActionPhase::working, Field::addPhase);
    m_notifier.assign(m_failed, false, Field::failed);
    // The address is copied, so edits made during the import do not affect it.
    m_tasks.startNow(
        [this, address = m_repositoryURL](CancellationToken token) { return runImport(address, std::move(token)); });
}

QCoro::Task<void> AddSkillsFromRepositoryModel::runImport(QString address, CancellationToken token)
{
    const QPointer<AddSkillsFromRepositoryModel> self(this);
    Settled<int> imported;
    if (const std::optional<QString> owner = m_deps.signedInUserId()) {
        // The import goes on when the sheet closes; its skills reach the store.
        QCoro::Task<int> work = m_deps.importRepository(address, *owner);
        imported = co_await settled(std::move(work));
    } else {
        // Without a user no import is called. The failure takes the form of a transport error so
        // that it passes through the same test below as one thrown by the import.
        imported.failure =
            std::make_exception_ptr(net::TransportError(net::TransportError::Code::userAuthenticationRequired));
    }
    if (!self)
        co_return;
    const bool succeeded = !imported.failure;
    if (succeeded) {
        // Scheduled before the flash is awaited, so its second runs alongside the flash and not
        // after it.
        scheduleDismiss();
    } else {
        // Has no change notice of its own, so it must be set before m_failed is told: a listener
        // that reads footer() then gets the right sentence.
        m_failedSignedOut = failedForWantOfAnAccount(imported.failure);
        m_notifier.assign(m_failed, true, Field::failed);
    }
    const Binding<ActionPhase> phase = phaseBinding();
    co_await flashActionPhase(phase, succeeded ? ActionPhase::succeeded : ActionPhase::failed, m_deps.clock,
        std::move(token));
}

void AddSkillsFromRepositoryModel::scheduleDismiss()
{
    // Its own task: the close comes a second later even if the phase's
    // pause was cut short.
    m_tasks.startNow([self = QPointer<AddSkillsFromRepositoryModel>(this),
                         &clock = m_deps.clock](CancellationToken) -> QCoro::Task<void> {
        QCoro::Task<void> pause = clock.sleep(std::chrono::seconds(1));
        // A sleep that ends in failure is absorbed here, so the request to close still follows.
        co_await settled(std::move(pause));
        if (self)
            Q_EMIT self->dismissRequested();
    });
}

Binding<ActionPhase> AddSkillsFromRepositoryModel::phaseBinding()
{
    const QPointer<AddSkillsFromRepositoryModel> self(this);
    // The flash can outlive the model; the binding then reads as idle and ignores writes.
    return {.get = [self] { return self ? self->m_addPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->m_notifier.assign(self->m_addPhase, value, Field::addPhase);
            }};
}

} // namespace quorell
