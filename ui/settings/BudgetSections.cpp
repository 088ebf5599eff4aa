/*
 * Draws the budget page from a BudgetsModel and turns clicks and typing into calls on that model.
 * Each change the model reports either rebuilds the sections from scratch or, for the two edit
 * fields, only updates the open editor. The sections hold no budget data of their own, so a button
 * asks the model to act and the page changes once the model reports back. The editor pointers are
 * shared state: rebuild clears them, addEditor fills them, and syncEditor and the focus step treat
 * null as no open editor.
 */
#include "ui/settings/BudgetSections.h"

#include "models/workspace/Usage.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsValueRow.h"
#include "ui/timeline/TimelineRowLabel.h"
#include "viewmodels/settings/BudgetSectionTexts.h"
#include "viewmodels/settings/BudgetsModel.h"

#include <QtCore/QLocale>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// Steps rather than percent, as the bar takes whole numbers: a share of 0.4567 becomes 456 of
// 1000, where 100 steps would leave only 45.
constexpr int kBudgetBarSteps = 1000;

// Expects bar.value as a share from 0 to 1, because QProgressBar ignores a setValue outside its
// range. The number is not drawn on the bar, so the accessible name has to say what it measures.
QProgressBar *budgetProgress(const BudgetBar &bar, const QString &title, QWidget *parent)
{
    auto *progress = new QProgressBar(parent);
    progress->setRange(0, kBudgetBarSteps);
    progress->setValue(static_cast<int>(bar.value * kBudgetBarSteps));
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->setAccessibleName(title + QStringLiteral(" budget used"));
    setStoneRole(*progress, QPalette::Highlight, bar.nearLimit ? StoneColor::textTertiary : StoneColor::accent);
    return progress;
}

} // namespace

BudgetSections::BudgetSections(BudgetsModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(SettingsForm::sectionSpacing);
    connect(&m_model, &BudgetsModel::changed, this, [this](BudgetsModel::Field field) {
        using enum BudgetsModel::Field;
        // Must be settled before rebuild below, which reads it. The start of a load leaves it
        // false; the end of one, whatever the outcome, makes it true, and nothing resets it.
        // Typing goes to syncEditor because a rebuild would replace the field being typed in, and
        // a change of saving alone redraws nothing.
        m_loadedOnce = m_loadedOnce || (field == loading && !m_model.loading());
        if (field == editAmount || field == editHardCap)
            syncEditor();
        else if (field != saving)
            rebuild();
    });
    rebuild();
}

void BudgetSections::rebuild()
{
    // Hidden at once, deleted later: the button whose click led here may
    // still be in its own signal.
    for (QWidget *section : std::as_const(m_sections)) {
        section->hide();
        section->deleteLater();
    }
    m_sections.clear();
    // The old fields live on until their deferred deletion, so these are cleared here to keep
    // syncEditor from writing to them. They stay null unless a section built below opens the
    // editor.
    m_amount = nullptr;
    m_hardCap = nullptr;

    // A reload (after a save, on coming back to the tab) leaves the sections
    // where they are: a busy section in their stead would shrink the page
    // and throw the person back to its top, away from what they just saved.
    if (m_model.loading() && !m_loadedOnce) {
        auto *section = new SettingsFormSection({}, {}, this);
        section->setObjectName(QStringLiteral("budget-loading"));
        section->addRow(new SmallSpinner(section));
        m_sections.append(section);
    } else if (m_model.availableProviders().isEmpty()) {
        auto *section = new SettingsFormSection({}, {}, this);
        QLabel *none = timelineRowLabel(appBody(this), StoneColor::textSecondary, section);
        none->setText(tr("Add provider keys to set budgets for each AI provider."));
        section->addRow(none);
        m_sections.append(section);
    } else {
        for (const QString &provider : m_model.availableProviders())
            m_sections.append(providerSection(provider));
    }
    // Shown at once, not on the layout's later turn: the page is never laid
    // out without them, which would shrink it and throw a person scrolled
    // down back to its top.
    for (QWidget *section : std::as_const(m_sections)) {
        // Appended in the model's provider order. Outgoing sections may still be in the layout at
        // this point, but hidden widgets take no room in it.
        m_column->addWidget(section);
        section->show();
    }
    // Set only when this pass built an editor, so opening one puts the caret straight into the
    // amount, and a rebuild during editing gives the focus back to the new field.
    if (m_amount)
        m_amount->setFocus(Qt::OtherFocusReason);
}

// Builds one provider's section from top to bottom: usage, limit, then either the editor or the
// button that opens it. Usage and limit are looked up separately, and either may be absent.
QWidget *BudgetSections::providerSection(const QString &provider)
{
    const QString title = budgetSectionTitle(provider);
    // The contains test keeps an unknown provider apart from a default-constructed response, which
    // would otherwise be shown as if it were a real budget. The same goes for the usage below.
    const std::optional<BudgetResponse> budget =
        m_model.budgets().contains(provider) ? std::optional(m_model.budgets().value(provider)) : std::nullopt;
    const std::optional<RemainingResponse> remaining =
        m_model.remaining().contains(provider) ? std::optional(m_model.remaining().value(provider)) : std::nullopt;
    // The model names a single edited provider, which is why one pair of field pointers is enough
    // for the whole page.
    const bool isEditing = m_model.editingProvider() == provider;

    auto *section = new SettingsFormSection(title, budgetSectionFooter(isEditing, budget), this);
    section->setObjectName(QStringLiteral("budget-section:") + provider);
    auto *content = new QWidget(section);
    auto *rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    const auto note = [&](const QString &text) {
        QLabel *label = timelineRowLabel(appFootnote(this), StoneColor::textSecondary, content);
        label->setText(text);
        rows->addWidget(label);
    };

    // Missing usage does not end the section: the limit and the edit button still follow, so a
    // budget can be set without it.
    if (!remaining) {
        QLabel *none = timelineRowLabel(appBody(this), StoneColor::textSecondary, content);
        none->setText(tr("Usage data unavailable"));
        rows->addWidget(none);
    } else {
        const BudgetUsageRow used = budgetUsageRow(*remaining);
        rows->addWidget(settingsTextRow(used.label, used.value, content));
        if (budgetTracksTokens(provider)) {
            for (const auto &[label, value] : budgetTrackedTokenRows(*remaining, locale()))
                rows->addWidget(settingsTextRow(label, value, content));
            note(budgetTrackedTokensNote());
        }
        for (const QString &text : budgetUsageNotes(*remaining, budget))
            note(text);
    }

    if (budget) {
        rows->addWidget(settingsTextRow(tr("Limit"), budgetLimitText(*budget), content));
        rows->addWidget(settingsTextRow(tr("Stop new requests"), budget->hardCap ? tr("On") : tr("Off"), content));
        // The bar compares spending with a limit, so it needs both; with either one missing the
        // rows stand alone.
        if (remaining)
            rows->addWidget(budgetProgress(budgetBar(*remaining), title, content));
    } else {
        rows->addWidget(settingsTextRow(tr("Limit"), tr("No limit set"), content));
    }

    if (isEditing) {
        addEditor(*content, *rows, provider);
    } else {
        auto *edit = new SecondaryButton(budget ? tr("Edit Budget") : tr("Set Budget"), 8, content);
        edit->setObjectName(QStringLiteral("budget-edit:") + provider);
        // The provider is captured by value: the argument is a reference belonging to the caller,
        // while the click comes long after this method has returned.
        connect(edit, &QPushButton::clicked, this, [this, provider] { m_model.beginEdit(provider); });
        rows->addWidget(edit, 0, Qt::AlignLeft);
    }
    section->addRow(content);
    return section;
}

// Adds the amount, the switch and the buttons to the section's content and leaves the two fields
// in m_amount and m_hardCap. Both start from the model's draft, so a rebuild in the middle of an
// edit loses nothing typed.
void BudgetSections::addEditor(QWidget &section, QVBoxLayout &rows, const QString &provider)
{
    auto *amountRow = new QWidget(&section);
    auto *amountLine = new QHBoxLayout(amountRow);
    amountLine->setContentsMargins(0, 0, 0, 0);
    auto *amountLabel = new QLabel(tr("Monthly budget (USD)"), amountRow);
    amountLabel->setTextFormat(Qt::PlainText);
    amountLine->addWidget(amountLabel);
    m_amount = new QLineEdit(m_model.editAmount(), amountRow);
    m_amount->setObjectName(QStringLiteral("budget-amount:") + provider);
    m_amount->setPlaceholderText(QStringLiteral("50.00"));
    m_amount->setAccessibleName(amountLabel->text());
    amountLabel->setBuddy(m_amount);
    // textEdited fires for the person's typing but not for setText, so syncEditor's writes do not
    // come back to the model as edits. The switch uses clicked for the same reason.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setEditAmount(text); });
    amountLine->addWidget(m_amount, 1);
    rows.addWidget(amountRow);

    m_hardCap = new QCheckBox(tr("Stop new requests at the limit"), &section);
    m_hardCap->setChecked(m_model.editHardCap());
    connect(m_hardCap, &QCheckBox::clicked, this, [this](bool checked) { m_model.setEditHardCap(checked); });
    rows.addWidget(m_hardCap);

    auto *buttons = new QHBoxLayout;
    auto *cancel = new SecondaryButton(tr("Cancel"), 8, &section);
    connect(cancel, &QPushButton::clicked, this, [this] { m_model.cancelEdit(); });
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto *save = new PrimaryButton(tr("Save"), 8, &section);
    save->setObjectName(QStringLiteral("budget-save:") + provider);
    connect(save, &QPushButton::clicked, this, [this, provider] { m_model.requestSave(provider); });
    // Return goes through the button's own click, so both ways of saving share one path, and a
    // disabled button would refuse both.
    connect(m_amount, &QLineEdit::returnPressed, save, &QPushButton::click);
    buttons->addWidget(save);
    rows.addLayout(buttons);
}

// Brings the open editor in line with the model without rebuilding it, and does nothing when no
// editor is open.
void BudgetSections::syncEditor()
{
    // Setting equal text would still move the caret to the end. When "50" is typed over and the
    // model already holds the same text, the field is left alone and the caret stays where it was.
    if (m_amount && m_amount->text() != m_model.editAmount()) {
        const QSignalBlocker quiet(m_amount);
        m_amount->setText(m_model.editAmount());
    }
    if (m_hardCap && m_hardCap->isChecked() != m_model.editHardCap()) {
        const QSignalBlocker quiet(m_hardCap);
        m_hardCap->setChecked(m_model.editHardCap());
    }
}

} // namespace quorell
