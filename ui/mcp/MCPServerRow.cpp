/*
 * Shows one server as a wide flat button with icon, name, second line and status dot, next to a
 * Test button. Clicks leave as openRequested and testRequested, and the owner decides what they
 * do. setServer() stores a record and render() writes it to the labels, the accessible names and
 * the dot; a change of appearance runs render() as well. The test phase is no part of the record,
 * so it has a setter of its own.
 */
#include "ui/mcp/MCPServerRow.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StatusDot.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/mcp/MCPLabelInk.h"
#include "viewmodels/mcp/MCPServerTexts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

MCPServerRow::MCPServerRow(MCPServer server, QWidget *parent)
    : QWidget(parent)
    , m_server(std::move(server))
    , m_open(new QPushButton(this))
    , m_name(new QLabel)
    , m_second(new QLabel)
    , m_dotSlot(new QWidget)
    , m_test(ConnectedAppPhaseButton::make(tr("Test"), ConnectedAppPhaseButton::Look::bordered, this))
{
    // Taken from the id once and not renewed by setServer(), so a row should be given records of
    // the same server only.
    setObjectName(QStringLiteral("mcpServerRow-") + m_server.id);
    m_open->setObjectName(QStringLiteral("mcpServerOpen"));
    m_open->setFlat(true);
    m_open->setAutoDefault(false);
    m_open->setCursor(Qt::PointingHandCursor);
    auto *icon = new QLabel;
    icon->setFixedWidth(28);
    icon->setAlignment(Qt::AlignCenter);
    hideFromAccessibility(*icon);
    // A pixmap has its colour drawn in, so it is made again for each scheme.
    followColorScheme(*icon, [icon](ColorScheme scheme) {
        icon->setPixmap(symbolIcon(u"server.rack", stoneColor(StoneColor::textSecondary, scheme)).pixmap(18, 18));
    });
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFont(appBody(this));
    m_second->setObjectName(QStringLiteral("mcpServerSecondLine"));
    m_second->setTextFormat(Qt::PlainText);
    m_second->setFont(appFootnote(this));
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_name);
    lines->addWidget(m_second);
    auto *dotLayout = new QHBoxLayout(m_dotSlot);
    dotLayout->setContentsMargins(0, 0, 0, 0);
    // The layout sits inside the button, so the whole area around the labels opens the server.
    auto *inside = new QHBoxLayout(m_open);
    inside->setContentsMargins(0, 6, 0, 6);
    inside->setSpacing(12);
    inside->addWidget(icon);
    inside->addLayout(lines, 1);
    inside->addWidget(m_dotSlot, 0, Qt::AlignVCenter);
    // A push button works out its size from its own text and icon, which are empty here, and not
    // from a layout inside it. Without this minimum the two lines could be cut off.
    m_open->setMinimumHeight(inside->sizeHint().height());
    m_open->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    m_test.button->setObjectName(QStringLiteral("mcpServerTest"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_open, 1);
    row->addWidget(m_test.button, 0, Qt::AlignVCenter);

    connect(m_open, &QPushButton::clicked, this, &MCPServerRow::openRequested);
    connect(m_test.button, &QAbstractButton::clicked, this, &MCPServerRow::testRequested);
    // Comes last because render() needs the dot slot's layout and the labels in place.
    followColorScheme(*m_dotSlot, [this](ColorScheme) { render(); });
}

void MCPServerRow::setServer(MCPServer server)
{
    m_server = std::move(server);
    render();
}

void MCPServerRow::setTestPhase(ActionPhase phase)
{
    m_test.setPhase(phase);
}

void MCPServerRow::render()
{
    // An error replaces the tool count with advice and turns the line red through the error ink;
    // otherwise the count shows in the secondary colour.
    const bool unreachable = m_server.status == QLatin1String("error");
    m_name->setText(m_server.name);
    m_second->setText(unreachable ? tr("Can't connect. Check the address.") : mcpServerToolCountText(m_server));
    setMCPLabelInk(*m_second, unreachable ? StoneColor::error : StoneColor::textSecondary);
    const QString label = mcpServerStatusLabel(m_server);
    // The button has no text of its own, so a screen reader gets the name, the second line and the
    // status joined with commas.
    m_open->setAccessibleName(m_server.name + QStringLiteral(", ") + m_second->text() + QStringLiteral(", ") + label);
    // Names the server, as otherwise the Test buttons of several rows would sound alike.
    m_test.button->setAccessibleName(tr("Test ") + m_server.name);
    const QColor ink = stoneColor(mcpStatusInk(mcpServerStatusTone(m_server)), *m_dotSlot);
    // A change of appearance only recolours the dot: it comes while Qt walks
    // every widget, and a widget deleted then is one it still goes on to.
    if (m_dot && m_dot->label() == label) {
        m_dot->setColor(ink);
        return;
    }
    // Reached on the first render, when m_dot is null and delete does nothing, and when the status
    // label has changed. Deleting the old dot also takes it out of the slot's layout.
    delete m_dot;
    m_dot = new StatusDot(ink, label, m_dotSlot);
    m_dotSlot->layout()->addWidget(m_dot);
}

} // namespace quorell
