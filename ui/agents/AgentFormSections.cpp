/*
 * Fills a column with the agent form's rows and ties them to the form model both ways. An edit in
 * a row goes through editAgentDraft(), which changes one field and gives the draft back to the
 * model. The model's changed signal runs refresh, which writes the draft and the model's phases
 * into all the rows. Nothing is returned to the caller, so the lambdas hold the widget pointers,
 * and callbacks that no connection to the model ends test a QPointer before using it.
 */
#include "ui/agents/AgentFormSections.h"

#include "ui/agents/AgentAdvancedSection.h"
#include "ui/agents/AgentIconButton.h"
#include "ui/agents/AgentInstructionsEditor.h"
#include "ui/agents/AgentLabelledField.h"
#include "ui/agents/AgentRunsOnMenu.h"
#include "ui/agents/AgentRunsOnRow.h"
#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/StoneHairline.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "ui/workspace/SymbolTintPopover.h"
#include "viewmodels/agents/AgentFormModel.h"
#include "viewmodels/agents/AgentFormSectionTexts.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace quorell {

namespace {

// Each edit changes one field of the draft as it is now.
void editAgentDraft(AgentFormModel &model, const std::function<void(AgentDraft &)> &edit)
{
    // The edit is made on a copy, so the model learns of it only through setDraft(). Taking the
    // draft afresh matters: with one kept from set-up, typing a name and then a description would
    // lose the name.
    AgentDraft draft = model.draft();
    edit(draft);
    model.setDraft(draft);
}

// Gives one row its own gap above it, which the column's single spacing can't do.
QWidget *agentFormPadded(QWidget *content, int top, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    return holder;
}

// The delete button: its text in the error colour, the phase over it.
QPushButton *agentFormDeleteButton(ActionPhaseLabel *&phaseLabel, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("agentDeleteButton"));
    // The words sit in a label inside the button and the button's own text is empty, so it needs a
    // name for screen readers.
    button->setAccessibleName(QStringLiteral("Delete Agent"));
    button->setFlat(true);
    // QPushButton takes its size hint from its own text and not from a layout inside it, so this
    // height is what gives the label room.
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QLabel *text = timelineRowLabel(button->font(), StoneColor::error);
    text->setText(QStringLiteral("Delete Agent…"));
    // Inside a button a label takes the button's text role; it keeps its own ink.
    text->setForegroundRole(QPalette::WindowText);
    // Handed back through the reference parameter, because refresh has to set the phase on it
    // later.
    phaseLabel = new ActionPhaseLabel(text);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(phaseLabel, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addStretch(1);
    return button;
}

} // namespace

void addAgentFormSections(AgentFormModel &model, QVBoxLayout &column)
{
    // The column must already be set on a widget, since a layout without one returns null here and
    // the rows would have no parent.
    QWidget *host = column.parentWidget();
    const QPointer<AgentFormModel> form(&model);

    // Name row: the icon button and the name.
    auto *nameRow = new QWidget(host);
    nameRow->setObjectName(QStringLiteral("agentNameRow"));
    auto *nameLayout = new QHBoxLayout(nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(16);
    auto *iconButton = new AgentIconButton(nameRow);
    nameLayout->addWidget(iconButton, 0, Qt::AlignTop);
    auto *name = new AgentLabelledField(QStringLiteral("Name"), QStringLiteral("Name"), false, nameRow);
    name->setObjectName(QStringLiteral("agentName"));
    nameLayout->addWidget(agentFormPadded(name, 8, nameRow), 1, Qt::AlignTop);
    column.addWidget(nameRow);

    auto *instructions = new AgentInstructionsEditor(host);
    column.addWidget(instructions);

    // The menu's reads belong to the session the form was built in.
    const std::optional<AuthService::SessionIdentity> session = model.currentSession();
    // onOpen passes the guarded pointer on as it is, while the other callbacks test it themselves
    // and do nothing once the model is gone.
    auto *runsOn = new AgentRunsOnRow(model.choices(),
        {
            .onOpen = [form, session] { return AgentFormModel::menuOpenedWhileAlive(form, session); },
            .onChoose =
                [form](const ProviderAccount &account, const std::optional<QString> &modelId) {
                    if (form)
                        form->chooseAccount(account, modelId);
                },
            .onTurnOn =
                [form] {
                    if (form)
                        form->turnOnChosenAccount();
                },
            .onAdd =
                [form] {
                    if (form)
                        form->addAccount();
                },
        },
        host);
    column.addWidget(agentFormPadded(runsOn, 16, host));

    auto *description = new AgentLabelledField(QStringLiteral("Description"), QStringLiteral("Optional"), true, host);
    description->setObjectName(QStringLiteral("agentDescription"));
    column.addWidget(agentFormPadded(description, 16, host));

    auto *advanced = new AgentAdvancedSection(host);
    column.addWidget(agentFormPadded(advanced, 12, host));

    QPushButton *deleteButton = nullptr;
    ActionPhaseLabel *deletePhase = nullptr;
    // Decided once, while the form is built. When adding an agent both delete pointers stay null,
    // and refresh relies on that.
    if (!model.mode().isAdd()) {
        auto *area = new QWidget(host);
        auto *areaLayout = new QVBoxLayout(area);
        areaLayout->setContentsMargins(0, 16, 0, 0);
        areaLayout->setSpacing(0);
        areaLayout->addWidget(new StoneHairline(area));
        deleteButton = agentFormDeleteButton(deletePhase, area);
        areaLayout->addWidget(deleteButton);
        column.addWidget(area);
        // The model is also the context object, so Qt drops the connection when the model is
        // destroyed and the captured reference isn't used after that. The edit connections below
        // rest on the same rule.
        QObject::connect(deleteButton, &QPushButton::clicked, &model, [&model] { model.requestDelete(); });
    }

    // The icon picker hangs from the button while open.
    auto *picker = new SymbolTintPopover(
        {
            .symbol = {.get = [form] { return form ? form->draft().iconSymbol : QString(); },
                .set =
                    [form](const QString &symbol) {
                        if (form)
                            editAgentDraft(*form, [&](AgentDraft &draft) { draft.iconSymbol = symbol; });
                    }},
            .tint = {.get = [form] { return form ? form->draft().iconTint.value_or(IconTint::warm) : IconTint::warm; },
                .set =
                    [form](const IconTint &tint) {
                        // The getter shows a draft without a tint as warm but doesn't store that,
                        // so the draft gets a tint only when one is picked.
                        if (form)
                            editAgentDraft(*form, [&](AgentDraft &draft) { draft.iconTint = tint; });
                    }},
            .suggestedSymbols = agentform::suggestedSymbols(),
        },
        iconButton);
    picker->setObjectName(QStringLiteral("agentIconPicker"));
    QObject::connect(iconButton, &QAbstractButton::clicked, picker,
        [picker, iconButton] { picker->showUnder(*iconButton); });

    QObject::connect(name, &AgentLabelledField::textEdited, &model,
        [&model](const QString &text) { editAgentDraft(model, [&](AgentDraft &draft) { draft.name = text; }); });
    QObject::connect(instructions, &AgentInstructionsEditor::instructionsEdited, &model, [&model](const QString &text) {
        editAgentDraft(model, [&](AgentDraft &draft) { draft.instructions = text; });
    });
    QObject::connect(description, &AgentLabelledField::textEdited, &model,
        [&model](const QString &text) { editAgentDraft(model, [&](AgentDraft &draft) { draft.description = text; }); });
    QObject::connect(advanced, &AgentAdvancedSection::temperatureMoved, &model, [&model](double temperature) {
        editAgentDraft(model, [&](AgentDraft &draft) { draft.temperature = temperature; });
    });
    // The limits go into the draft as the text that was typed. Nothing here parses them, so a
    // half-typed or empty number is kept as it is.
    QObject::connect(advanced, &AgentAdvancedSection::maxTokensEdited, &model,
        [&model](const QString &text) { editAgentDraft(model, [&](AgentDraft &draft) { draft.maxTokens = text; }); });
    QObject::connect(advanced, &AgentAdvancedSection::maxStepsEdited, &model,
        [&model](const QString &text) { editAgentDraft(model, [&](AgentDraft &draft) { draft.maxSteps = text; }); });
    QObject::connect(advanced, &AgentAdvancedSection::modelEdited, &model,
        [&model](const QString &text) { editAgentDraft(model, [&](AgentDraft &draft) { draft.model = text; }); });

    // The widget pointers are plain, which holds because both connections below use nameRow as
    // their context, and the other rows live under the same host. The model is tested because the
    // second connection names it neither as sender nor as context.
    const auto refresh = [form, iconButton, name, instructions, runsOn, description, advanced, deleteButton,
                             deletePhase] {
        if (!form)
            return;
        const AgentFormModel &model = *form;
        const AgentDraft &draft = model.draft();
        iconButton->setLook({.symbol = draft.iconSymbol, .tint = draft.iconTint, .provider = draft.provider},
            agentform::iconAccessibleValue(draft.iconSymbol, draft.iconTint));
        // The name also goes to the instructions editor and the runs-on row, so one edit to it
        // updates three places.
        name->setText(draft.name);
        instructions->setInstructions(draft.instructions);
        instructions->setAgentName(draft.name);
        // turningOn is true during a save as well, not just while an account is being turned on: a
        // save phase other than idle is enough.
        runsOn->setInputs({.name = draft.name,
            .accountId = draft.accountId,
            .provider = draft.provider,
            .model = draft.model,
            .savedAccountId = model.savedAccountId(),
            .turningOn = model.turningOn() || model.savePhase() != ActionPhase::idle});
        description->setText(draft.description);
        // setValues() emits nothing, so this write can't come back as an edit of the draft. Which
        // rows show is asked of the model and isn't part of the draft.
        advanced->setValues({.temperature = draft.temperature,
            .maxTokens = draft.maxTokens,
            .maxSteps = draft.maxSteps,
            .model = draft.model,
            .showsTemperature = model.showsTemperature(),
            .showsMaxTokens = model.showsMaxTokens(),
            .showsMaxSteps = model.showsMaxSteps()});
        // The button and its phase label are made together, so this one test covers both.
        if (deleteButton) {
            deletePhase->setPhase(model.deletePhase());
            // Deleting and saving exclude each other here: the button works only while both phases
            // are idle, which also stops a second press during a deletion.
            deleteButton->setEnabled(model.deletePhase() == ActionPhase::idle
                && model.savePhase() == ActionPhase::idle);
        }
    };
    // With nameRow as the context, refresh is no longer called once the rows are torn down, even
    // if the model lives on.
    QObject::connect(&model, &AgentFormModel::changed, nameRow, refresh);
    // The Advanced rows follow the catalogue of the chosen model too.
    QObject::connect(&model.choices(), &AgentModelChoices::changed, nameRow, refresh);
    // The signals report only later changes, so this first call is what fills the rows with the
    // draft the form opens with.
    refresh();
}

} // namespace quorell
