/*
 * Lists the account's MCP servers and keeps one row widget per server id. The model's changed
 * signal leads either to the error alert or to refreshServers(), which matches the rows to the
 * list; phaseChanged updates a single row. Clicks go the other way: a row's test request goes to
 * the model, while adding a server or opening one pushes a page on the containing sheet. Those
 * pages work on the same model, so what they change comes back through its signals.
 */
#include "ui/mcp/MCPServerManagementView.h"

#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/mcp/AddMCPServerForm.h"
#include "ui/mcp/MCPServerDetailView.h"
#include "ui/mcp/MCPServerRow.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/UncataloguedPushMarker.h"
#include "ui/design/ModelErrorAlert.h"
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// The relay's callback uses m_model. Members are initialised in the order the class declares them,
// with m_model first and the relay last, so keep that order.
MCPServerManagementView::MCPServerManagementView(MCPServerListModel::Dependencies model, QWidget *parent)
    : QWidget(parent)
    , m_model(MCPServerListModel::make(std::move(model)))
    , m_showingRelay(*this, {.shown = [this] { m_model->shown(); }}, ShowingRelay::WindowTurns::pass)
{
    setObjectName(QStringLiteral("MCPServerManagementView"));
    setWindowTitle(tr("MCP Servers"));

    auto *form = new SettingsForm(this);
    SettingsFormSection *add = form->addSection();
    const ConnectedAppPhaseButton addButton = ConnectedAppPhaseButton::make(tr("Add MCP Server…"),
        ConnectedAppPhaseButton::Look::bordered, this, QStringLiteral("plus.circle.fill"));
    // The struct is a local; its button alone is kept, since this view sets no phase on it.
    m_add = addButton.button;
    m_add->setObjectName(QStringLiteral("mcpServersAdd"));
    connect(m_add, &QAbstractButton::clicked, this, &MCPServerManagementView::openAddForm);
    add->addRow(m_add);

    m_loading = form->addSection();
    m_loading->setObjectName(QStringLiteral("mcpServersLoading"));
    auto *spinner = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinner);
    spinnerLayout->addWidget(new SmallSpinner, 0, Qt::AlignCenter);
    m_loading->addRow(spinner);

    m_list = form->addSection({}, tr("Each wyrle turns on the servers its agents use, in its Connections."));
    m_list->setObjectName(QStringLiteral("mcpServersList"));
    auto *rows = new QWidget;
    m_rowLayout = new QVBoxLayout(rows);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    m_list->addRow(rows);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    MCPServerManagementViewModel &servers = m_model->servers();
    // Every field but the error message refreshes the rows, loading included, because the spinner
    // depends on it too.
    connect(&servers, &MCPServerManagementViewModel::changed, this, [this](MCPServerManagementViewModel::Field field) {
        if (field == MCPServerManagementViewModel::Field::errorMessage)
            refreshError();
        else
            refreshServers();
    });
    connect(m_model.get(), &MCPServerListModel::phaseChanged, this, [this](const QString &serverId) {
        // The phase may concern a server with no row here, and value() then gives null.
        if (MCPServerRow *row = m_rows.value(serverId))
            row->setTestPhase(m_model->testPhase(serverId));
    });
    refreshServers();
}

MCPServerManagementView::~MCPServerManagementView() = default;

void MCPServerManagementView::refreshServers()
{
    const MCPServerManagementViewModel &model = m_model->servers();
    const QList<MCPServer> &servers = model.servers();
    // The spinner is for a load with nothing to show yet. A reload keeps the present rows on
    // screen, and an empty list that isn't loading hides both sections.
    m_loading->setVisible(model.isLoading() && servers.isEmpty());
    m_list->setVisible(!servers.isEmpty());

    QHash<QString, MCPServerRow *> kept;
    for (const MCPServer &server : servers) {
        // take() moves the row out of m_rows, so what is left after the loop belongs to servers no
        // longer listed. With rows 1, 2, 3 and a new list 3, 1, 4, rows 3 and 1 are reused, 4 is
        // made and 2 is dropped.
        MCPServerRow *row = m_rows.take(server.id);
        if (!row) {
            row = new MCPServerRow(server);
            // Connected once, when the row is made. The record is read from the row at the click,
            // so a reused row acts on its latest one.
            connect(row, &MCPServerRow::testRequested, this, [this, row] { m_model->test(row->server()); });
            connect(row, &MCPServerRow::openRequested, this, [this, row] { openDetail(row->server()); });
        }
        row->setServer(server);
        row->setTestPhase(m_model->testPhase(server.id));
        // Adding a widget its layout already holds moves it to the end, so the rows take the order
        // of the list.
        m_rowLayout->addWidget(row);
        row->show();
        kept.insert(server.id, row);
    }
    for (MCPServerRow *gone : std::as_const(m_rows)) {
        // Hidden now because deleteLater() acts only once control is back in the event loop.
        gone->hide();
        gone->deleteLater();
    }
    m_rows = kept;
}

void MCPServerManagementView::refreshError()
{
    // Held weakly, so that an open alert doesn't keep the model alive.
    const std::weak_ptr<MCPServerListModel> model = m_model;
    followModelErrorAlert(m_errorAlert, *this,
        {.objectName = QStringLiteral("mcpServersAlert"), .title = tr("MCP Servers")},
        m_model->servers().errorMessage(), [model] {
            if (const std::shared_ptr<MCPServerListModel> alive = model.lock())
                alive->servers().clearErrorMessage();
        });
}

void MCPServerManagementView::openAddForm()
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    if (!sheet)
        return;
    // The form reports a new server through this callback; if the model is gone by then, the
    // report is dropped.
    const std::weak_ptr<MCPServerListModel> model = m_model;
    const MCPServerListModel::Dependencies &made = m_model->dependencies();
    sheet->push(new AddMCPServerForm({.servers = made.servers, .clock = made.clock}, [model](const MCPServer &server) {
        if (const std::shared_ptr<MCPServerListModel> alive = model.lock())
            alive->added(server);
    }));
}

void MCPServerManagementView::openDetail(const MCPServer &server)
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    if (!sheet)
        return;
    // Unlike the add form, the detail page shares ownership of the model and keeps it alive while
    // it exists.
    auto *detail = new MCPServerDetailView(server, m_model->wyrles(), m_model);
    marksUncataloguedPush(*detail);
    sheet->push(detail);
}

} // namespace quorell
