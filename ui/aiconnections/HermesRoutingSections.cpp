/*
 * Lays out a picker and a toggle as rows of one form section and translates between them and the
 * string values used outside. A person's choice goes out as a signal, while values set from code
 * come in through the two setters. The widget keeps no separate copy of either value, so what the
 * controls show is its state.
 */
#include "ui/aiconnections/HermesRoutingSections.h"

#include "ui/aiconnections/ProviderFormRows.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

HermesRoutingSections::HermesRoutingSections(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("HermesRoutingSections"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *section = new SettingsFormSection(QString(),
        QStringLiteral("Automatically uses this computer for local addresses. "
                       "Kept replies can carry on in Hermes if the connection drops."),
        this);
    section->footerLabel()->setFont(appFootnote(this));
    column->addWidget(section);

    // providerFormPicker returns the combo box and sets row to the widget that goes into the
    // section. Each pair is the shown text and the item data, so choosing "Directly" emits
    // "direct".
    QWidget *row = nullptr;
    m_transport = providerFormPicker(QStringLiteral("Connect"),
        {{QStringLiteral("Automatically"), QStringLiteral("auto")},
            {QStringLiteral("Through this computer"), QStringLiteral("local_agent")},
            {QStringLiteral("Directly"), QStringLiteral("direct")}},
        row, section);
    m_transport->setObjectName(QStringLiteral("hermes-transport"));
    section->addRow(row);
    m_durableRuns = providerFormToggle(QStringLiteral("Keep replies running"), section);
    m_durableRuns->setObjectName(QStringLiteral("hermes-durable-runs"));
    section->addRow(m_durableRuns);

    // Qt sends activated and clicked for a person's action, not for changes made in code, so a
    // value passed to a setter doesn't come back as a new choice.
    connect(m_transport, &QComboBox::activated, this,
        [this](int index) { Q_EMIT transportChosen(m_transport->itemData(index).toString()); });
    connect(m_durableRuns, &QCheckBox::clicked, this,
        [this](bool on) { Q_EMIT durableRunsChosen(on ? QStringLiteral("auto") : QStringLiteral("disabled")); });
}

void HermesRoutingSections::setTransport(const QString &transport)
{
    selectProviderFormOption(*m_transport, transport);
}

void HermesRoutingSections::setDurableRuns(const QString &durableRuns)
{
    // setChecked doesn't send clicked, but it does send toggled; the blocker silences that for
    // listeners that reach the box through durableRunsToggle().
    const QSignalBlocker blocker(m_durableRuns);
    m_durableRuns->setChecked(durableRuns != QLatin1String("disabled"));
}

} // namespace quorell
