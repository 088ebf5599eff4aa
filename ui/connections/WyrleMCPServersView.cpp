/*
 * Shows a list of servers from a shared model, with an add button and rows for loading and
 * failure. Showing the page, or Try Again, calls the model's load(); the model answers through
 * changed, which leads to refreshList() or, for the error message, to refreshError(). A choice in
 * a section goes to the model and comes back the same way, so the widgets are written only from
 * the model's state. Sections are kept by server id and reused across refreshes.
 */
#include "ui/connections/WyrleMCPServersView.h"

#include "models/workspace/MCPServer.h"
#include "ui/connectedapps/ConnectedAppPhaseButton.h"
#include "ui/connections/WyrleMCPServerSection.h"
#include "ui/design/SmallSpinner.h"
#include "ui/mcp/AddMCPServerForm.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/design/ModelErrorAlert.h"
#include "viewmodels/connections/WyrleMCPServersModel.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// Services holds references, so copying it copies no service: all three must outlive this view and
// the add form it opens. The wyrle is moved into m_wyrle first, which is why the model is made
// from m_wyrle and not from the parameter.
WyrleMCPServersView::WyrleMCPServersView(Wyrle wyrle, Services services, QWidget *parent)
    : QWidget(parent)
    , m_wyrle(std::move(wyrle))
    , m_services(services)
    , m_model(WyrleMCPServersModel::make(m_wyrle.id, m_wyrle.name,
          {.wyrleServers = services.wyrleServers, .servers = services.servers}))
{
    setObjectName(QStringLiteral("WyrleMCPServersView"));
    setWindowTitle(tr("MCP Servers"));

    auto *form = new SettingsForm(this);
    SettingsFormSection *add = form->addSection();
    m_add = ConnectedAppPhaseButton::make(tr("Add MCP Server…"), ConnectedAppPhaseButton::Look::bordered, this,
        QStringLiteral("plus.circle.fill"))
                .button;
    m_add->setObjectName(QStringLiteral("wyrleMCPServersAdd"));
    connect(m_add, &QAbstractButton::clicked, this, &WyrleMCPServersView::openAddForm);
    add->addRow(m_add);

    m_loading = form->addSection();
    m_loading->setObjectName(QStringLiteral("wyrleMCPServersLoading"));
    auto *spinner = new QWidget;
    auto *spinnerLayout = new QHBoxLayout(spinner);
    spinnerLayout->addWidget(new SmallSpinner, 0, Qt::AlignCenter);
    m_loading->addRow(spinner);

    m_failed = form->addSection();
    m_failed->setObjectName(QStringLiteral("wyrleMCPServersFailed"));
    auto *failedRow = new QWidget;
    auto *failedLayout = new QHBoxLayout(failedRow);
    failedLayout->setContentsMargins(0, 0, 0, 0);
    auto *failedText = new QLabel(tr("MCP servers couldn't load."));
    failedText->setTextFormat(Qt::PlainText);
    failedLayout->addWidget(failedText);
    failedLayout->addStretch(1);
    auto *retry = new QPushButton(tr("Try Again"));
    retry->setObjectName(QStringLiteral("wyrleMCPServersRetry"));
    // In a dialog a push button is auto-default, and Return pressed elsewhere could then set off a
    // reload.
    retry->setAutoDefault(false);
    failedLayout->addWidget(retry);
    m_failed->addRow(failedRow);
    connect(retry, &QPushButton::clicked, this, [this] { m_model->load(); });

    // The servers' sections come and go with the list, so they live in a
    // column of their own inside the form.
    m_servers = new QWidget;
    m_servers->setObjectName(QStringLiteral("wyrleMCPServersList"));
    m_serverLayout = new QVBoxLayout(m_servers);
    m_serverLayout->setContentsMargins(0, 0, 0, 0);
    m_serverLayout->setSpacing(SettingsForm::sectionSpacing);
    form->addPart(m_servers);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // With this view as the context the connection ends when the view is destroyed, which matters
    // because the add form's callback can keep the model alive longer.
    connect(m_model.get(), &WyrleMCPServersModel::changed, this, [this](WyrleMCPServersModel::Field field) {
        if (field == WyrleMCPServersModel::Field::errorMessage)
            refreshError();
        else
            refreshList();
    });
    // Nothing is loaded yet; this only sets which parts are visible until showEvent() starts the
    // first load.
    refreshList();
}

WyrleMCPServersView::~WyrleMCPServersView() = default;

void WyrleMCPServersView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time it comes on top of its sheet; not when the window is restored.
    if (!event->spontaneous())
        m_model->load();
}

// Null before the first alert and again once an alert has been destroyed, as the QPointer clears
// itself.
QMessageBox *WyrleMCPServersView::errorAlert() const
{
    return m_errorAlert;
}

// Matches the sections to the model's list by id. With sections A, B, C and a new list C, A, D, it
// reuses C and A, makes D and removes B, and the column ends in the order C, A, D.
void WyrleMCPServersView::refreshList()
{
    const WyrleMCPServersModel &model = *m_model;
    const std::optional<WyrleMCPServers> &list = model.list();
    // At most one of the three parts shows. A list once loaded wins over a later failure: the
    // failure row needs both no list and loadFailed().
    m_loading->setVisible(!list && !model.loadFailed());
    m_failed->setVisible(!list && model.loadFailed());
    m_servers->setVisible(list.has_value());

    const QList<WyrleMCPServer> servers = list ? list->servers : QList<WyrleMCPServer>();
    const std::optional<QString> second = model.footerSecondLine();
    const QString footer = model.footerFirstLine() + (second ? QStringLiteral("\n") + *second : QString());
    QHash<QString, WyrleMCPServerSection *> kept;
    for (qsizetype i = 0; i < servers.size(); ++i) {
        const WyrleMCPServer &server = servers[i];
        // take() removes the section from the old map, so what is left in m_sections after the
        // loop are the servers no longer listed.
        WyrleMCPServerSection *section = m_sections.take(server.id);
        if (!section) {
            section = new WyrleMCPServerSection;
            // The handlers keep the id and look the server up at the moment of the choice, because
            // the section outlives the list it was made from. A server that has since left the
            // model is ignored.
            const QString id = server.id;
            connect(section, &WyrleMCPServerSection::onChosen, this, [this, id](bool on) {
                if (const WyrleMCPServer *shown = m_model->server(id))
                    m_model->setOn(*shown, on);
            });
            connect(section, &WyrleMCPServerSection::accessModeChosen, this, [this, id](WyrleAppAccessMode mode) {
                if (const WyrleMCPServer *shown = m_model->server(id))
                    m_model->setAccessMode(*shown, mode);
            });
        }
        section->display(server, model.isSaving(server.id));
        // A section that was last before and no longer is gets an empty text, which clears its old
        // footer.
        section->setFooter(i == servers.size() - 1 ? footer : QString());
        // Adding a widget the layout already holds moves it to the end, so adding each one in turn
        // gives the list's order. A new section gets its parent here, so it must not be shown
        // earlier or it would open as a window of its own.
        m_serverLayout->addWidget(section);
        section->setVisible(true);
        kept.insert(server.id, section);
    }
    // deleteLater() waits for the event loop, so the section is hidden first to leave the column
    // at once.
    for (WyrleMCPServerSection *gone : std::as_const(m_sections)) {
        gone->hide();
        gone->deleteLater();
    }
    m_sections = kept;
}

void WyrleMCPServersView::refreshError()
{
    // The alert's callback holds the model weakly: it doesn't prolong the model's life and does
    // nothing once the model is gone.
    const std::weak_ptr<WyrleMCPServersModel> model = m_model;
    followModelErrorAlert(m_errorAlert, *this,
        {.objectName = QStringLiteral("wyrleMCPServersAlert"), .title = tr("MCP Servers")}, m_model->errorMessage(),
        [model] {
            if (const std::shared_ptr<WyrleMCPServersModel> alive = model.lock())
                alive->alertClosed();
        });
}

// Does nothing when the view isn't inside a settings sheet. The callback holds a shared pointer to
// the model, not the view.
void WyrleMCPServersView::openAddForm()
{
    SettingsSheet *sheet = SettingsSheet::containing(this);
    if (!sheet)
        return;
    // The new server is turned on here even when this page went meanwhile.
    sheet->push(new AddMCPServerForm({.servers = m_services.servers, .clock = m_services.clock},
        [model = m_model](const MCPServer &server) { model->serverAdded(server); }));
}

} // namespace quorell
