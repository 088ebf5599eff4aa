#include "ui/connections/WyrleTeamChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/TeamChooserModel.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleTeamChooser::WyrleTeamChooser(QString wyrleId, QString accountId,
    QList<WyrleAppResources::LinearTeam> chosenTeams, OnDone onDone, WyrleResourcePickers &pickers, QWidget *parent)
    : QWidget(parent)
    , m_onDone(std::move(onDone))
    , m_model(new TeamChooserModel(std::move(wyrleId), std::move(accountId), chosenTeams, pickers, this))
    , m_form(new ResourceChooserForm(QStringLiteral("Teams"), QStringLiteral("Linear didn't list the teams."), this))
{
    setObjectName(QStringLiteral("WyrleTeamChooser"));
    setWindowTitle(QStringLiteral("Teams"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_form);

    connect(m_model, &ResourceChooserModel::changed, this, [this](ResourceChooserModel::Field field) {
        if (field == ResourceChooserModel::Field::list)
            showTeams();
        else if (field == ResourceChooserModel::Field::chosen)
            showChosen();
    });
    connect(m_form, &ResourceChooserForm::doneClicked, this, [this] {
        if (!m_model->isLoaded())
            return;
        if (m_onDone)
            m_onDone(m_model->answer());
        m_form->dismiss();
    });
    m_form->follow(*m_model);
}

WyrleTeamChooser::~WyrleTeamChooser() = default;

void WyrleTeamChooser::showTeams()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_listed || !m_model->teams())
        return;
    m_listed = true;
    const QList<WyrleAppResources::LinearTeam> &teams = *m_model->teams();
    SettingsFormSection *section = m_form->form().addSection(QString(),
        teams.isEmpty() ? QStringLiteral("This account can't see any teams.") : QString());
    for (const WyrleAppResources::LinearTeam &team : teams) {
        if (m_rows.contains(team.id))
            continue;
        auto *row = new ChosenRowButton(team.name, appBody(this));
        connect(row, &QPushButton::clicked, m_model, [this, id = team.id] { m_model->toggle(id); });
        section->addRow(row);
        m_rows.insert(team.id, row);
    }
    showChosen();
}

void WyrleTeamChooser::showChosen()
{
    for (auto row = m_rows.cbegin(); row != m_rows.cend(); ++row)
        row.value()->setChosen(m_model->isChosen(row.key()));
}

} // namespace quorell
