#include "viewmodels/agents/AgentFormModel.h"

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/ProviderInitializationStatus.h"

namespace quorell {

std::shared_ptr<AgentFormModel> AgentFormModel::make(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices,
    Dependencies dependencies)
{
    return std::shared_ptr<AgentFormModel>(new AgentFormModel(std::move(mode), std::move(choices),
        std::move(dependencies)));
}

AgentFormModel::AgentFormModel(AgentFormMode mode, std::shared_ptr<AgentModelChoices> choices,
    Dependencies dependencies)
    : m_mode(std::move(mode))
    , m_choices(std::move(choices))
    , m_deps(std::move(dependencies))
    , m_deleteCanceller(m_deps.analytics)
{
}

AgentFormModel::~AgentFormModel() = default;

QString AgentFormModel::title() const { return {}; }
bool AgentFormModel::hasModelChoice() const { return false; }
bool AgentFormModel::showsTemperature() const { return true; }
bool AgentFormModel::showsMaxTokens() const { return true; }
bool AgentFormModel::showsMaxSteps() const { return true; }
bool AgentFormModel::canSave() const { return false; }
QString AgentFormModel::loadFailureTitle() const { return {}; }
QString AgentFormModel::deleteConfirmationTitle() const { return {}; }
QString AgentFormModel::deleteConfirmationMessage() const { return {}; }
QString AgentFormModel::turnOnFailureMessage(const std::optional<QString> &) const { return {}; }
std::optional<AuthService::SessionIdentity> AgentFormModel::currentSession() const { return std::nullopt; }

void AgentFormModel::shown() {}
void AgentFormModel::hidden() {}
void AgentFormModel::retryLoad() {}
void AgentFormModel::setDraft(const AgentDraft &draft) { m_notifier.assign(m_draft, draft, Field::draft); }
QCoro::Task<void> AgentFormModel::menuOpened(std::optional<AuthService::SessionIdentity>) { co_return; }
void AgentFormModel::chooseAccount(const ProviderAccount &, std::optional<QString>) {}
void AgentFormModel::turnOnChosenAccount() {}
void AgentFormModel::addAccount() {}
void AgentFormModel::addAccountClosed() {}
void AgentFormModel::accountAdded(const QString &) {}
void AgentFormModel::save() {}
void AgentFormModel::requestDelete() {}
void AgentFormModel::confirmDeletion() {}
void AgentFormModel::deleteConfirmationClosed() {}

void AgentFormModel::reconcileModel(const QList<ModelMetadata> &, bool, const std::optional<QString> &, AgentDraft &)
{
}

std::optional<qint64> AgentFormModel::parseTypedInteger(const QString &) { return std::nullopt; }

QList<TaskHandle> AgentFormModel::runningTasks() const { return {}; }

} // namespace quorell
