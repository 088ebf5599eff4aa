/*
 * Shows one MCP server in sections and lets the user remove it. render() is the single path to the
 * screen: it takes the current record by id from the shared model and rewrites the status,
 * address, tools and wyrles. It runs when the server list changes, when the appearance changes and
 * when all tools are asked for. Removal goes a separate way: confirmRemoval() asks, the model
 * removes, and phaseChanged drives the button's phase.
 */
#include "ui/mcp/MCPServerDetailView.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StatusDot.h"
#include "ui/design/Typography.h"
#include "ui/mcp/MCPLabelInk.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"
#include "viewmodels/mcp/MCPServerListModel.h"
#include "viewmodels/mcp/MCPServerTexts.h"
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

// With 4 tools all are listed and no button appears; with 5, four are listed above "Show All 5".
constexpr qsizetype kMCPToolsShownFirst = 4;

QFont mcpMonospaced(const QFont &like)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is -1 for a font sized in pixels, so the fixed font then keeps its own size.
    font.setPointSizeF(like.pointSizeF() > 0 ? like.pointSizeF() : font.pointSizeF());
    return font;
}

// The value at the trailing end; one that fills takes the room beside the title.
QWidget *mcpLabelledRow(const QString &title, QWidget *value, bool fills = false)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    auto *label = new QLabel(title);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
    if (!fills)
        layout->addStretch(1);
    layout->addWidget(value, fills ? 1 : 0);
    return row;
}

// Empties a layout so that a section can be filled afresh on each render.
void mcpClearLayout(QVBoxLayout &layout)
{
    while (QLayoutItem *item = layout.takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Hidden at once because deleteLater() waits for the event loop, and the old widget
            // would stay visible until then. The wait is needed: "Show All" is cleared from here
            // while its own clicked signal is still being delivered.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the item to the caller. Deleting it frees the item alone, not the widget
        // it pointed to.
        delete item;
    }
}

// Returns the widget to put in a section and, through the reference, its layout to fill later. The
// holder owns the layout.
QWidget *mcpLayoutHolder(QVBoxLayout *&layout)
{
    auto *holder = new QWidget;
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return holder;
}

} // namespace

MCPServerDetailView::MCPServerDetailView(MCPServer server, QList<Wyrle> wyrles,
    std::shared_ptr<MCPServerListModel> model, QWidget *parent)
    : QWidget(parent)
    , m_server(std::move(server))
    , m_wyrles(std::move(wyrles))
    , m_model(std::move(model))
    , m_dotSlot(new QWidget)
    , m_status(new QLabel)
    , m_address(new QLabel)
    , m_remove(ConnectedAppPhaseButton::make(tr("Remove Server…"), ConnectedAppPhaseButton::Look::destructive, this))
{
    setObjectName(QStringLiteral("MCPServerDetailView"));
    setWindowTitle(m_server.name);

    auto *form = new SettingsForm(this);
    m_statusSection = form->addSection();
    auto *statusValue = new QWidget;
    auto *statusLayout = new QHBoxLayout(statusValue);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(4);
    // A layout built with a widget as its parent installs itself there, so no pointer is kept and
    // the next line gets it from the slot.
    new QHBoxLayout(m_dotSlot);
    m_dotSlot->layout()->setContentsMargins(0, 0, 0, 0);
    // The status words stand beside the dot, so a screen reader need not meet the same label
    // twice.
    hideFromAccessibility(*m_dotSlot);
    statusLayout->addWidget(m_dotSlot, 0, Qt::AlignVCenter);
    m_status->setObjectName(QStringLiteral("mcpServerStatus"));
    m_status->setTextFormat(Qt::PlainText);
    statusLayout->addWidget(m_status);
    m_statusSection->addRow(mcpLabelledRow(tr("Status"), statusValue));
    m_address->setObjectName(QStringLiteral("mcpServerAddress"));
    m_address->setTextFormat(Qt::PlainText);
    m_address->setFont(mcpMonospaced(appFootnote(this)));
    m_address->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_address->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_address->setWordWrap(true);
    m_statusSection->addRow(mcpLabelledRow(tr("Address"), m_address, true));

    // The blank title is a placeholder that renderTools() overwrites with the tool count.
    m_toolsSection = form->addSection(QStringLiteral(" "));
    m_toolsSection->setObjectName(QStringLiteral("mcpServerTools"));
    m_toolsSection->addRow(mcpLayoutHolder(m_tools));

    SettingsFormSection *usedIn =
        form->addSection(tr("Used in"), tr("To turn a server on or off for a wyrle, open that wyrle's Connections."));
    usedIn->setObjectName(QStringLiteral("mcpServerUsedIn"));
    usedIn->addRow(mcpLayoutHolder(m_usedIn));

    SettingsFormSection *removal = form->addSection();
    m_remove.button->setObjectName(QStringLiteral("mcpServerRemove"));
    removal->addRow(m_remove.button);
    connect(m_remove.button, &QAbstractButton::clicked, this, &MCPServerDetailView::confirmRemoval);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);

    // Other fields, such as the error message, don't alter what this page shows.
    connect(&m_model->servers(), &MCPServerManagementViewModel::changed, this,
        [this](MCPServerManagementViewModel::Field field) {
            if (field == MCPServerManagementViewModel::Field::servers)
                render();
        });
    connect(m_model.get(), &MCPServerListModel::phaseChanged, this, [this](const QString &serverId) {
        if (serverId == m_server.id)
            m_remove.setPhase(m_model->removePhase(serverId));
    });
    // A removal may already be under way when the page opens, and phaseChanged tells of later
    // changes only.
    m_remove.setPhase(m_model->removePhase(m_server.id));
    // The constructor has no render() call of its own and leaves the first fill to this callback.
    // It comes last because render() writes to the sections and layouts made above.
    followColorScheme(*m_dotSlot, [this](ColorScheme) { render(); });
}

MCPServerDetailView::~MCPServerDetailView() = default;

// Looks the server up by id on each call, so a reloaded list is picked up. When the id is no
// longer listed, as after a removal, the record from construction stands in. The result is a copy,
// which a later change to the list can't touch.
MCPServer MCPServerDetailView::currentServer() const
{
    const QList<MCPServer> &servers = m_model->servers().servers();
    const auto found =
        std::find_if(servers.begin(), servers.end(), [this](const MCPServer &s) { return s.id == m_server.id; });
    return found == servers.end() ? m_server : *found;
}

void MCPServerDetailView::render()
{
    const MCPServer server = currentServer();
    const QString label = mcpServerStatusLabel(server);
    delete m_dot;
    m_dot = new StatusDot(stoneColor(mcpStatusInk(mcpServerStatusTone(server)), *m_dotSlot), label, m_dotSlot);
    m_dotSlot->layout()->addWidget(m_dot);
    m_status->setText(label);
    m_address->setText(server.serverUrl);
    // Set on every render, so that the advice goes away once the status is no longer an error.
    m_statusSection->setFooter(server.status == QLatin1String("error")
            ? tr(
                "Check the address. If it is right, remove the server and add it again with the other connection type.")
            : QString());
    renderTools(server);
    renderUsedIn(server);
}

void MCPServerDetailView::renderTools(const MCPServer &server)
{
    mcpClearLayout(*m_tools);
    // A record with no cached tools counts as one with an empty list: the whole section is hidden.
    const QList<MCPTool> tools = server.cachedTools.value_or(QList<MCPTool>());
    m_toolsSection->setVisible(!tools.isEmpty());
    if (tools.isEmpty())
        return;
    m_toolsSection->headerLabel()->setText(mcpServerToolCountText(server));
    // With 6 tools, shown is min(6, 4) = 4 and the button reads "Show All 6". After the click
    // shown is 6 and no button is made.
    const qsizetype shown = m_showsAllTools ? tools.size() : std::min(tools.size(), kMCPToolsShownFirst);
    for (qsizetype i = 0; i < shown; ++i) {
        auto *name = new QLabel(tools[i].name);
        name->setObjectName(QStringLiteral("mcpServerTool"));
        name->setTextFormat(Qt::PlainText);
        name->setFont(mcpMonospaced(appBody(this)));
        m_tools->addWidget(name);
    }
    if (!m_showsAllTools && tools.size() > kMCPToolsShownFirst) {
        auto *all = new QPushButton(tr("Show All %1").arg(tools.size()));
        all->setObjectName(QStringLiteral("mcpServerShowAllTools"));
        all->setFlat(true);
        all->setAutoDefault(false);
        all->setCursor(Qt::PointingHandCursor);
        connect(all, &QPushButton::clicked, this, [this] {
            // Nothing sets this back, so the full list stays open through later renders of this
            // page.
            m_showsAllTools = true;
            render();
        });
        m_tools->addWidget(all, 0, Qt::AlignLeft);
    }
}

void MCPServerDetailView::renderUsedIn(const MCPServer &server)
{
    mcpClearLayout(*m_usedIn);
    const QStringList usedIn = server.usedIn.value_or(QStringList());
    if (usedIn.isEmpty()) {
        auto *none = new QLabel(tr("Not on in any wyrle"));
        none->setObjectName(QStringLiteral("mcpServerNotUsed"));
        none->setTextFormat(Qt::PlainText);
        setMCPLabelInk(*none, StoneColor::textSecondary);
        m_usedIn->addWidget(none);
        return;
    }
    // The order is that of the server's ids. Names come from the wyrles the page was opened with,
    // and an id not among them gets no line.
    for (const QString &id : usedIn) {
        const auto found = std::find_if(m_wyrles.begin(), m_wyrles.end(), [&id](const Wyrle &w) { return w.id == id; });
        if (found == m_wyrles.end())
            continue;
        auto *name = new QLabel(found->name);
        name->setObjectName(QStringLiteral("mcpServerUsedInWyrle"));
        name->setTextFormat(Qt::PlainText);
        m_usedIn->addWidget(name);
    }
}

void MCPServerDetailView::confirmRemoval()
{
    // The QPointer is set while a box is alive, so a second click opens no second box. Nor is one
    // opened while a removal is in any phase but idle.
    if (m_confirmation || m_model->removePhase(m_server.id) != ActionPhase::idle)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("mcpServerRemoveConfirmation"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    const QString title = tr("Remove ") + m_server.name + QStringLiteral("?");
    box->setWindowTitle(title);
    box->setText(title);
    // Uses the latest record, so the wyrles named as affected match what the page shows.
    setPlainInformativeText(*box, serverUsageImpact(currentServer().usedIn.value_or(QStringList()), m_wyrles));
    QPushButton *confirm = box->addButton(tr("Remove Server"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("mcpServerRemoveConfirm"));
    // Cancel is the default, so pressing Enter doesn't remove the server.
    box->setDefaultButton(box->addButton(QMessageBox::Cancel));
    connect(box, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *button) {
        if (button != confirm)
            return;
        // The model is shared and may outlive the page, so the callback holds the page weakly.
        const QPointer<MCPServerDetailView> self(this);
        // The callback returns false when the page is gone or hidden, and true otherwise. It pops
        // only if this page is the sheet's current one, so a page pushed on top isn't closed by
        // mistake.
        m_model->remove(m_server, [self] {
            if (!self || !self->isVisible())
                return false;
            if (SettingsSheet *sheet = SettingsSheet::containing(self); sheet && sheet->currentPage() == self)
                sheet->pop();
            return true;
        });
    });
    // Deleting the box clears m_confirmation, which lets a later click ask again.
    connect(box, &QDialog::finished, box, &QObject::deleteLater);
    m_confirmation = box;
    // open() returns at once, unlike exec(), so the answer arrives through the signals connected
    // above.
    box->open();
}

} // namespace quorell
