/*
 * Shows a model's import as a form with one address field above a bar with Cancel and Add. Typing
 * and Add go to the model; its changed signal brings redraw, which takes the button's state, its
 * phase and the footer from the model. The dialog is closed by Cancel, as rejected, or by the
 * model's dismiss request, as accepted, so a click on Add does not close it directly.
 */
#include "ui/settings/AddSkillsFromRepositorySheet.h"

#include "ui/design/ActionPhaseLabel.h"
#include "ui/design/FormTextField.h"
#include "ui/design/SheetButtonBar.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "viewmodels/settings/AddSkillsFromRepositoryModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AddSkillsFromRepositorySheet::AddSkillsFromRepositorySheet(AddSkillsFromRepositoryModel *model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_add(new QPushButton)
    , m_addLabel(nullptr)
    , m_section(nullptr)
{
    setObjectName(QStringLiteral("AddSkillsFromGitHubSheet"));
    setWindowTitle(tr("Add from GitHub"));
    setWindowModality(Qt::WindowModal);
    m_model->setParent(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *form = new SettingsForm(this);
    m_section = form->addSection();
    SettingsFormSection *section = m_section;
    auto *address = new FormTextField(tr("Repository"), QStringLiteral("https://github.com/owner/repository…"),
        FormTextField::Axis::horizontal);
    address->setObjectName(QStringLiteral("skills-repository-url"));
    section->addRow(address);
    section->footerLabel()->setFont(appFootnote(this));
    column->addWidget(form, 1);

    QHBoxLayout *buttons = addSheetButtonBar(*column, *this);
    auto *cancel = new QPushButton(tr("Cancel"));
    cancel->setObjectName(QStringLiteral("skills-repository-cancel"));
    auto *addText = new QLabel(tr("Add"));
    addText->setAlignment(Qt::AlignCenter);
    // The word sits in a label within the button so that the phase can be shown there; the button
    // has no text, hence its accessible name.
    m_addLabel = new ActionPhaseLabel(addText, m_add);
    m_add->setObjectName(QStringLiteral("skills-repository-add"));
    m_add->setAccessibleName(tr("Add"));
    auto *addLayout = new QHBoxLayout(m_add);
    addLayout->setContentsMargins(12, 0, 12, 0);
    addLayout->addWidget(m_addLabel);
    // The button's own size hint leaves the label out, so the width adds the two side margins of
    // 12 to it: a label 50 wide asks for 74.
    m_add->setMinimumWidth(m_addLabel->sizeHint().width() + 24);
    m_add->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_add);

    connect(address, &FormTextField::textEdited, m_model, &AddSkillsFromRepositoryModel::setRepositoryURL);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, m_model, &AddSkillsFromRepositoryModel::add);
    connect(m_model, &AddSkillsFromRepositoryModel::changed, this, &AddSkillsFromRepositorySheet::redraw);
    connect(m_model, &AddSkillsFromRepositoryModel::dismissRequested, this, &QDialog::accept);
    fitSheetToWindow(*this, parent, QSize(480, 240), QSize(360, 200));
    // Sets the button, phase and footer before the model has reported any change.
    redraw();
}

void AddSkillsFromRepositorySheet::redraw()
{
    m_add->setEnabled(m_model->canAdd());
    m_addLabel->setPhase(m_model->addPhase());
    // One footer serves as hint and as failure message, told apart by its color.
    m_section->setFooter(m_model->footer(), m_model->failed() ? StoneColor::error : StoneColor::textTertiary);
}

void AddSkillsFromRepositorySheet::paintEvent(QPaintEvent *event)
{
    // Painted first, so that what the dialog itself draws comes on top.
    paintSheetBackground(*this);
    QDialog::paintEvent(event);
}

} // namespace quorell
