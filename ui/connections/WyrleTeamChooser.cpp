#include "ui/connections/WyrleTeamChooser.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleTeamChooser::WyrleTeamChooser(QString wyrleId, QString accountId, QList<WyrleAppResources::LinearTeam> chosenTeams, OnDone onDone, APIClient &api, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WyrleTeamChooser"));
    setWindowTitle(QStringLiteral("Teams"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Teams"), this));
}

WyrleTeamChooser::~WyrleTeamChooser() = default;

} // namespace quorell
