#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// Fetches the skill files of a repository folder and stores them as agent
// skills of the owner, for the role when one is given; the number saved.
using RepositorySkillImport = std::function<QCoro::Task<qint64>(QString folderUrl, std::optional<QString> roleId,
    QString ownerUserId, CancellationToken)>;

// "agent.learn_local_skill": teaches the user's agents the skills of the
// repository folder at "url", for the role "role_id" or for all roles, on
// behalf of the account that asked (userId). Answers {"status": "success",
// "message"} or {"status": "error", "error"}; never throws. Nothing is
// stored without a url or without the requesting account.
QCoro::Task<QJsonObject> runLearnLocalSkill(QJsonObject arguments, std::optional<QString> userId,
    RepositorySkillImport importRepositorySkills, CancellationToken token = {});

} // namespace quorell
