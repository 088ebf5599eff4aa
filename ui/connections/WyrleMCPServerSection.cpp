/*
 * Builds the rows for one server, a toggle beside its name and status and a picker for what agents
 * may do, and moves state in both directions. display() writes a server's state into the widgets,
 * while the constructor's connections send clicks and picks out as onChosen and accessModeChosen.
 * The section keeps no copy of the server, so after a choice the widgets stay as the person left
 * them until the owner calls display() again.
 */
#include "ui/connections/WyrleMCPServerSection.h"

#include "models/common/EnumCases.h"
#include "ui/design/Typography.h"
#include "ui/mcp/MCPLabelInk.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/connections/WyrleMCPServersModel.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Whatever isn't readOnly gets the label for making changes, so a mode added to the enum would
// show under that label until it is given its own.
QString wyrleMCPAccessLabel(WyrleAppAccessMode mode)
{
    return mode == WyrleAppAccessMode::readOnly ? QStringLiteral("Read") : QStringLiteral("Read and make changes");
}

} // namespace

WyrleMCPServerSection::WyrleMCPServerSection(QWidget *parent)
    : QWidget(parent)
    , m_section(new SettingsFormSection({}, {}, this))
    , m_toggle(new QCheckBox)
    , m_name(new QLabel)
    , m_status(new QLabel)
    , m_accessRow(new QWidget)
    , m_access(new QComboBox)
{
    auto *onRow = new QWidget;
    auto *onLayout = new QHBoxLayout(onRow);
    onLayout->setContentsMargins(0, 0, 0, 0);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setBuddy(m_toggle);
    m_status->setObjectName(QStringLiteral("wyrleMCPServerStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setFont(appFootnote(this));
    lines->addWidget(m_name);
    lines->addWidget(m_status);
    onLayout->addLayout(lines, 1);
    m_toggle->setObjectName(QStringLiteral("wyrleMCPServerOn"));
    onLayout->addWidget(m_toggle, 0, Qt::AlignVCenter);
    m_section->addRow(onRow);

    auto *accessLayout = new QHBoxLayout(m_accessRow);
    accessLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Agents can"));
    title->setTextFormat(Qt::PlainText);
    title->setBuddy(m_access);
    accessLayout->addWidget(title);
    accessLayout->addStretch(1);
    m_access->setObjectName(QStringLiteral("wyrleMCPServerAccess"));
    // The mode travels as item data, so the activated handler and display() go by its value and
    // the order of the entries doesn't matter.
    for (const WyrleAppAccessMode mode : allCases<WyrleAppAccessMode>())
        m_access->addItem(wyrleMCPAccessLabel(mode), static_cast<int>(mode));
    accessLayout->addWidget(m_access);
    m_section->addRow(m_accessRow);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_section);

    // Only what the person does: the model's publishes come back through display().
    connect(m_toggle, &QCheckBox::clicked, this, &WyrleMCPServerSection::onChosen);
    // activated comes only from a person's pick, but also when they pick the entry already shown,
    // so the mode sent may equal the current one.
    connect(m_access, &QComboBox::activated, this, [this](int index) {
        Q_EMIT accessModeChosen(static_cast<WyrleAppAccessMode>(m_access->itemData(index).toInt()));
    });
}

void WyrleMCPServerSection::display(const WyrleMCPServer &server, bool saving)
{
    setObjectName(QStringLiteral("wyrleMCPServer-") + server.id);
    m_name->setText(server.name);
    m_status->setText(WyrleMCPServersModel::statusLine(server));
    setMCPLabelInk(*m_status, server.status == QLatin1String("error") ? StoneColor::error : StoneColor::textSecondary);
    m_toggle->setAccessibleName(server.name);
    {
        // setChecked() never emits clicked, so onChosen stays quiet anyway; the blocker also
        // silences toggled for whoever listens through toggle().
        const QSignalBlocker quiet(m_toggle);
        m_toggle->setChecked(server.on);
    }
    // Without an access mode the row is hidden and the picker keeps its old index behind it. With
    // one, findData() turns the value into an index; a value not found gives -1, which leaves
    // nothing picked.
    m_accessRow->setVisible(server.accessMode.has_value());
    if (server.accessMode) {
        const QSignalBlocker quiet(m_access);
        m_access->setCurrentIndex(m_access->findData(static_cast<int>(*server.accessMode)));
    }
    m_access->setAccessibleName(tr("Agents can, ") + server.name);
    // Covers the toggle and the picker together, so no second choice can go out while the first is
    // being saved.
    m_section->setEnabled(!saving);
}

void WyrleMCPServerSection::setFooter(const QString &text)
{
    m_section->setFooter(text);
}

} // namespace quorell
