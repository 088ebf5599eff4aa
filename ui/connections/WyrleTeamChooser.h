#pragma once

#include "models/workspace/WyrleAppResources.h"
#include "ui/connections/ChosenRows.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class ResourceChooserForm;
class TeamChooserModel;
class WyrleResourcePickers;

// Which Linear teams of one connected account a wyrle's agents may use.
// Loads the account's teams when shown; Done hands the ticked teams, as
// Linear just listed them, to onDone and closes the page.
class WyrleTeamChooser final : public QWidget
{
    Q_OBJECT

public:
    using OnDone = std::function<void(QList<WyrleAppResources::LinearTeam> teams)>;

    WyrleTeamChooser(QString wyrleId, QString accountId, QList<WyrleAppResources::LinearTeam> chosenTeams,
        OnDone onDone, WyrleResourcePickers &pickers, QWidget *parent = nullptr);
    ~WyrleTeamChooser() override;

private:
    void showTeams();
    void showChosen();

    TeamChooserModel *m_model;
    ResourceChooserForm *m_form;
    bool m_listed = false;
    // By team id.
    ChosenRows m_rows;
};

} // namespace quorell
