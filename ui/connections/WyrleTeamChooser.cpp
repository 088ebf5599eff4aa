/*
 * Lists an account's teams as rows whose ticks mirror the model. The form follows the model and
 * calls back into showTeams, which builds the rows once, or showChosen, which only refreshes the
 * ticks. The rows pass a team's id to the model's toggle and keep no choice of their own here.
 */
#include "ui/connections/WyrleTeamChooser.h"

#include "ui/connections/ChosenRowButton.h"
#include "ui/connections/ResourceChooserForm.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/TeamChooserModel.h"

namespace quorell {

// m_rows takes a reference to *m_model, so the model must stay declared before it.
WyrleTeamChooser::WyrleTeamChooser(QString wyrleId, QString accountId, QList<WyrleAppResources::LinearTeam> chosenTeams,
    OnDone onDone, WyrleResourcePickers &pickers, QWidget *parent)
    : QWidget(parent)
    , m_model(new TeamChooserModel(std::move(wyrleId), std::move(accountId), chosenTeams, pickers, this))
    , m_form(new ResourceChooserForm(QStringLiteral("Teams"), QStringLiteral("Linear didn't list the teams."), this))
    , m_rows(*m_model, [this](const QString &id) { m_model->toggle(id); })
{
    setObjectName(QStringLiteral("WyrleTeamChooser"));
    setWindowTitle(QStringLiteral("Teams"));
    m_form->follow(*m_model,
        {.showList = [this] { showTeams(); },
            .showChosen = [this] { showChosen(); },
            .answer = ResourceChooserForm::answerOf(*m_model, std::move(onDone))});
}

WyrleTeamChooser::~WyrleTeamChooser() = default;

void WyrleTeamChooser::showTeams()
{
    // A list arrives once per page: Try Again shows only while none is there.
    if (m_listed || !m_model->teams())
        return;
    m_listed = true;
    const QList<WyrleAppResources::LinearTeam> &teams = *m_model->teams();
    // An empty list still gets its section, whose footer explains the lack of rows.
    SettingsFormSection *section = m_form->form().addSection(QString(),
        teams.isEmpty() ? QStringLiteral("This account can't see any teams.") : QString());
    for (const WyrleAppResources::LinearTeam &team : teams) {
        // Rows are keyed by team id, so a repeated id keeps its first row.
        if (!m_rows.contains(team.id))
            m_rows.add(team.id, new ChosenRowButton(team.name, appBody(this)), *section);
    }
    // New rows need the ticks of teams chosen before the page opened.
    showChosen();
}

void WyrleTeamChooser::showChosen()
{
    m_rows.showChosen([this](const QString &id) { return m_model->isChosen(id); });
}

} // namespace quorell
