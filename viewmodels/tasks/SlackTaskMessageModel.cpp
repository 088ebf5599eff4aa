#include "viewmodels/tasks/SlackTaskMessageModel.h"

namespace quorell {

SlackTaskMessageModel::SlackTaskMessageModel(QString taskId, Dependencies dependencies, QObject *parent)
    : QObject(parent), m_taskId(std::move(taskId)), m_dependencies(std::move(dependencies))
{
}

SlackTaskMessageModel::~SlackTaskMessageModel() = default;

SlackTaskMessageModel::Dependencies SlackTaskMessageModel::live(APIClient &, const SignedInAccount &)
{
    return {};
}

SlackTaskMessageModel::Shown SlackTaskMessageModel::shown() const
{
    return Shown::reading;
}

QString SlackTaskMessageModel::statusSentence(const QString &)
{
    return {};
}

bool SlackTaskMessageModel::offersRetry(const QString &)
{
    return false;
}

void SlackTaskMessageModel::appeared() {}

void SlackTaskMessageModel::disappeared() {}

void SlackTaskMessageModel::retry() {}

void SlackTaskMessageModel::startRead() {}

} // namespace quorell
