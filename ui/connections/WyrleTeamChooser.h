#pragma once

#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class APIClient;

// Which Linear teams of one connected account a wyrle's agents may use.
// Loads the account's teams when shown; Done hands the ticked teams, as
// Linear just listed them, to onDone and closes the page.
class WyrleTeamChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(QList<WyrleAppResources::LinearTeam> teams)>;

    WyrleTeamChooser(QString wyrleId, QString accountId, QList<WyrleAppResources::LinearTeam> chosenTeams,
        OnDone onDone, APIClient &api, QWidget *parent = nullptr);
    ~WyrleTeamChooser() override;
};

} // namespace quorell
