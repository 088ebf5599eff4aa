#pragma once

#include "models/workspace/WyrleAppResources.h"
#include "viewmodels/connections/ResourceChooserModel.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

class WyrleResourcePickers;

// Behind the Linear team chooser of one account: the ids ticked, the teams
// as Linear lists them. The answer holds the ticked teams Linear still
// lists, in its order and under the names it gives now.
class TeamChooserModel final : public ResourceChooserModel
{
    Q_OBJECT

public:
    TeamChooserModel(QString wyrleId, QString accountId, const QList<WyrleAppResources::LinearTeam> &chosen,
        WyrleResourcePickers &pickers, QObject *parent = nullptr);

    bool isLoaded() const override { return m_teams.has_value(); }
    const std::optional<QList<WyrleAppResources::LinearTeam>> &teams() const { return m_teams; }
    bool isChosen(const QString &teamId) const { return m_chosen.contains(teamId); }

    void toggle(const QString &teamId);
    QList<WyrleAppResources::LinearTeam> answer() const;

protected:
    QCoro::Task<void> fetchList(CancellationToken token) override;

private:
    QString m_wyrleId;
    QString m_accountId;
    WyrleResourcePickers &m_pickers;
    std::optional<QList<WyrleAppResources::LinearTeam>> m_teams;
    QSet<QString> m_chosen;
};

} // namespace quorell
