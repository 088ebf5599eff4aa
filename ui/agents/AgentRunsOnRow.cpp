/*
 * Assembles a menu of models, a column of notes and one turn-on button, and redraws them on two
 * occasions: when setInputs brings different inputs and when the choices report a change. Both
 * lead to refresh, which hands the menu a new title and source, then updates the button, then
 * replaces the notes if they differ. A pick in the menu goes through select, which turns the
 * entry's account id back into an account before onChoose is called.
 */
#include "ui/agents/AgentRunsOnRow.h"

#include "ui/agents/AgentRunsOnMenu.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

QString runsOnNoteName(AgentRunsOnNote::Kind kind)
{
    using Kind = AgentRunsOnNote::Kind;
    // There is no default label, so compilers can warn when an enumerator has no name here; the
    // return after the switch covers a value outside the enumerators.
    switch (kind) {
    case Kind::offHereSavesOn:
        return QStringLiteral("agentRunsOnNoteOffHere");
    case Kind::savedOffHere:
        return QStringLiteral("agentRunsOnNoteSavedOffHere");
    case Kind::modelMissing:
        return QStringLiteral("agentRunsOnNoteModelMissing");
    case Kind::chatUnverified:
        return QStringLiteral("agentRunsOnNoteChatUnverified");
    case Kind::nothingOnHere:
        return QStringLiteral("agentRunsOnNoteNothingOnHere");
    }
    return {};
}

} // namespace

AgentRunsOnRow::AgentRunsOnRow(AgentModelChoices &choices, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_choices(choices)
    , m_actions(std::move(actions))
    , m_menu(new AgentRunsOnMenu({},
          {.onSelect = [this](const AgentRunsOnEntry &entry) { select(entry); },
              .onAdd =
                  [this] {
                      if (m_actions.onAdd)
                          m_actions.onAdd();
                  }},
          this))
    , m_notesLayout(new QVBoxLayout)
    , m_turnOn(new SecondaryButton(QString(), 6, this))
{
    setObjectName(QStringLiteral("agentRunsOnRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    // The pull-down carries the same name for screen readers.
    QLabel *label = timelineRowLabel(font(), StoneColor::textTertiary, this);
    label->setText(QStringLiteral("Runs on"));
    hideFromAccessibility(*label);
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addWidget(m_menu, 0, Qt::AlignVCenter);
    line->addStretch(1);
    column->addLayout(line);

    m_notesLayout->setContentsMargins(0, 0, 0, 0);
    m_notesLayout->setSpacing(8);
    column->addLayout(m_notesLayout);

    m_turnOn->setObjectName(QStringLiteral("agentRunsOnTurnOn"));
    m_turnOn->hide();
    connect(m_turnOn, &QAbstractButton::clicked, this, [this] {
        if (m_actions.onTurnOn)
            m_actions.onTurnOn();
    });

    connect(&m_choices, &AgentModelChoices::changed, this, [this] { refresh(); });
    // The menu was built with an empty source; this gives it the first real one.
    refresh();
}

void AgentRunsOnRow::setInputs(const AgentRunsOnInputs &inputs)
{
    // Equal inputs leave the menu and the notes alone; changes in the choices come through the
    // signal instead.
    if (inputs == m_inputs)
        return;
    m_inputs = inputs;
    refresh();
}

void AgentRunsOnRow::refresh()
{
    // The groups read the choices when the menu is built, with these inputs.
    const QPointer<AgentModelChoices> choices(&m_choices);
    AgentRunsOnMenuModel::Source source{
        .groups =
            [choices, inputs = m_inputs] {
                // The source is kept beyond this call, so it holds a copy of the inputs and a
                // guarded pointer: once the choices are gone it yields no groups.
                return choices ? agentrunson::menuGroups(*choices, inputs) : QList<AgentRunsOnGroup>();
            },
        .onOpen = m_actions.onOpen,
    };
    m_menu->update(agentrunson::buttonTitle(m_choices, m_inputs), std::move(source));

    const std::optional<QString> turnOn = agentrunson::turnOnTitle(m_choices, m_inputs);
    m_turnOn->setText(turnOn.value_or(QString()));
    m_turnOn->setVisible(turnOn.has_value());
    // While turningOn is set the button can stay in view but takes no second click.
    m_turnOn->setEnabled(!m_inputs.turningOn);

    QList<AgentRunsOnNote> notes = agentrunson::notes(m_choices, m_inputs);
    // Compared only after the menu and the button are updated, since those can change while the
    // notes stay equal.
    if (notes == m_shownNotes)
        return;
    m_shownNotes = std::move(notes);
    // The button outlives the labels, so it leaves the layout before they are deleted and goes
    // back in below. With the notes savedOffHere and modelMissing the column becomes label,
    // button, label.
    m_notesLayout->removeWidget(m_turnOn);
    qDeleteAll(m_notes);
    m_notes.clear();
    for (const AgentRunsOnNote &note : std::as_const(m_shownNotes)) {
        QLabel *text =
            timelineRowLabel(appFootnote(this), note.warning ? StoneColor::error : StoneColor::textTertiary, this);
        text->setObjectName(runsOnNoteName(note.kind));
        text->setText(note.text);
        m_notesLayout->addWidget(text);
        m_notes.append(text);
        if (note.kind == AgentRunsOnNote::Kind::savedOffHere)
            m_notesLayout->addWidget(m_turnOn, 0, Qt::AlignLeft);
    }
}

void AgentRunsOnRow::select(const AgentRunsOnEntry &entry)
{
    // Looked up at the click: if the choices no longer hold the entry's account, nothing is
    // reported.
    const std::optional<ProviderAccount> account = m_choices.account(entry.accountId);
    if (account && m_actions.onChoose)
        m_actions.onChoose(*account, entry.modelId);
}

} // namespace quorell
