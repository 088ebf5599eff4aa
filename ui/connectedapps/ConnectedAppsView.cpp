/*
 * Lays out the app list, the two MCP rows and the error alert, and keeps them in step with a pane
 * model the view owns. One row per catalog app is made up front. Each changed signal names a
 * field, and the field picks the part to refresh; refreshApps() puts the existing rows into the
 * model's order and remakes only the hairlines between them. The model learns of showing and
 * hiding through m_showingRelay.
 */
#include "ui/connectedapps/ConnectedAppsView.h"

#include "ui/connectedapps/ConnectedAppRow.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneHairline.h"
#include "ui/settings/OpensListRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/design/ModelErrorAlert.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// m_showingRelay's initialiser dereferences m_model, so m_model must stay declared before it in
// the class.
ConnectedAppsView::ConnectedAppsView(ConnectedAppsPaneModel::Dependencies dependencies,
    ConnectedAppsPageServices services, Destinations destinations, QWidget *parent)
    : QWidget(parent)
    , m_model(new ConnectedAppsPaneModel(std::move(dependencies), this))
    , m_services(std::move(services))
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("ConnectedAppsView"));
    auto *form = new SettingsForm(this);
    m_apps = form->addSection();
    m_spinner = new SmallSpinner;
    m_spinner->setObjectName(QStringLiteral("connectedAppsLoading"));
    m_apps->addRow(m_spinner);
    m_appList = new QWidget;
    m_appList->setObjectName(QStringLiteral("connectedAppsList"));
    m_appLayout = new QVBoxLayout(m_appList);
    m_appLayout->setContentsMargins(0, 0, 0, 0);
    m_appLayout->setSpacing(0);
    // The rows keep references to the model and the services, so they are given the m_services
    // member and not the constructor's argument, which ends with this call.
    for (const AppMetadata &app : AppMetadata::catalog())
        m_rows.insert(app.id, new ConnectedAppRow(app, *m_model, m_services, m_appList));
    m_apps->addRow(m_appList);

    SettingsFormSection *mcp = form->addSection({}, tr("Add tools for agents, or manage Workspace MCP keys."));
    // The callback holds the model through a QPointer and does nothing once the model is deleted.
    m_servers = new OpensListRow(
        tr("MCP Servers"), {},
        [model = QPointer(m_model)] {
            if (model)
                model->reloadCounts();
        },
        destinations.mcpServers);
    m_servers->setObjectName(QStringLiteral("connectedAppsMCPServers"));
    mcp->addRow(m_servers);
    m_keys = new OpensListRow(
        tr("Workspace MCP Keys"), {},
        [model = QPointer(m_model)] {
            if (model)
                model->reloadCounts();
        },
        destinations.workspaceMCPKeys);
    m_keys->setObjectName(QStringLiteral("connectedAppsMCPKeys"));
    mcp->addRow(m_keys);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    connect(m_model, &ConnectedAppsPaneModel::changed, this, [this](ConnectedAppsPaneModel::Field field) {
        using F = ConnectedAppsPaneModel::Field;
        switch (field) {
        case F::accounts:
        case F::isLoading:
            refreshApps();
            break;
        case F::counts:
            refreshCounts();
            break;
        case F::errorMessage:
            refreshError();
            break;
        case F::wyrles:
            break;
        }
    });
    // The signal tells of changes only, so the first fill from the model is done by hand.
    refreshApps();
    refreshCounts();
}

QStringList ConnectedAppsView::shownAppIds() const
{
    QStringList ids;
    // isHidden() reads the list's own flag, so the ids are also given while the whole pane is off
    // screen, where isVisible() would be false.
    if (m_appList->isHidden())
        return ids;
    for (int i = 0; i < m_appLayout->count(); ++i) {
        // Hairlines sit in the same layout; the cast skips them.
        if (auto *row = qobject_cast<ConnectedAppRow *>(m_appLayout->itemAt(i)->widget()))
            ids.append(row->app().id);
    }
    return ids;
}

void ConnectedAppsView::refreshApps()
{
    // The spinner takes the list's place only while no account is known. A reload with accounts
    // present leaves the list up.
    const bool waiting = m_model->isLoading() && m_model->accounts().isEmpty();
    m_spinner->setVisible(waiting);
    m_appList->setVisible(!waiting);
    // The rows stay (their sheets and phases with them); only their order follows the list.
    while (QLayoutItem *item = m_appLayout->takeAt(0))
        delete item;
    // Deleting a layout item leaves its widget alive, so the old hairlines are released here. They
    // are hidden first because deleteLater() waits for the event loop, and until then they would
    // still be drawn in their old places.
    for (QWidget *hairline : std::as_const(m_hairlines)) {
        hairline->hide();
        hairline->deleteLater();
    }
    m_hairlines.clear();
    for (const AppMetadata &app : m_model->orderedApps()) {
        // A line goes before each row but the first: three apps give row, line, row, line, row.
        if (m_appLayout->count() > 0) {
            auto *hairline = new StoneHairline(m_appList);
            m_appLayout->addWidget(hairline);
            m_hairlines.append(hairline);
        }
        // value() gives null for an unknown id and the next line dereferences it, so orderedApps()
        // must name only apps of the catalog the rows were made from.
        ConnectedAppRow *row = m_rows.value(app.id);
        row->refresh();
        m_appLayout->addWidget(row);
    }
    QStringList footer{tr("Each wyrle chooses which account its agents use, in its Connections.")};
    if (m_model->listsSlack()) {
        footer.append(tr("If a Slack workspace needs an admin to approve Quorell, Slack sends them your request. "
                         "Connect again once they approve it."));
    }
    m_apps->setFooter(footer.join(u'\n'));
}

void ConnectedAppsView::refreshCounts()
{
    m_servers->setValue(m_model->serverCountText());
    m_keys->setValue(m_model->keyCountText());
}

void ConnectedAppsView::refreshError()
{
    // Runs for each change of the message, a return to none included.
    followModelErrorAlert(m_errorAlert, *this,
        {.objectName = QStringLiteral("connectedAppsErrorAlert"), .title = tr("Connected apps")},
        m_model->errorMessage(), [model = QPointer(m_model)] {
            if (model)
                model->dismissError();
        });
}

} // namespace quorell
