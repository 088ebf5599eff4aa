/*
 * Shows the skills page and passes what the person does to a LearningSettingsModel, which holds
 * the state. The constructor builds three sections, for adding, for the skills and for syncing,
 * and draws each once. After that the model's changed signal picks the one redraw method that fits
 * the field. File choice, deletion and the alert run in dialogs that do not block, so their
 * results arrive later through callbacks that hold the model weakly.
 */
#include "ui/settings/LearningSettingsView.h"

#include "ui/design/MenuButtonAccessible.h"
#include "ui/design/MenuIndicator.h"
#include "ui/design/Typography.h"
#include "ui/settings/AddSkillsFromRepositorySheet.h"
#include "ui/settings/SettingsConfirmation.h"
#include "ui/settings/SettingsForm.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/settings/AddSkillsFromRepositoryModel.h"
#include "viewmodels/settings/LearningSettingsModel.h"

#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

LearningSettingsView::LearningSettingsView(LearningSettingsModel *model, MakeRepositoryModel makeRepositoryModel,
    QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_makeRepositoryModel(std::move(makeRepositoryModel))
    , m_form(new SettingsForm(this))
{
    setObjectName(QStringLiteral("LearningSettingsView"));
    // Ownership passes to the view here, so the model must not be deleted elsewhere and lives no
    // longer than the page.
    m_model->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);

    m_add = m_form->addSection();
    m_addMenu = new QToolButton;
    m_addMenu->setObjectName(QStringLiteral("learning-add"));
    m_addMenu->setText(tr("Add a Skill…"));
    opensMenuOnPress(*m_addMenu);
    m_addMenu->setAutoRaise(true);
    hideMenuIndicator(*m_addMenu);
    // The button has to be the menu's parent, since QToolButton::setMenu does not take ownership.
    auto *menu = new QMenu(m_addMenu);
    menu->setObjectName(QStringLiteral("learning-add-menu"));
    QAction *fromFile = menu->addAction(tr("From a File…"));
    fromFile->setObjectName(QStringLiteral("learning-add-file"));
    QAction *fromRepository = menu->addAction(tr("From GitHub…"));
    fromRepository->setObjectName(QStringLiteral("learning-add-repository"));
    m_addMenu->setMenu(menu);
    m_add->addRow(m_addMenu);
    m_add->footerLabel()->setFont(appFootnote(this));
    connect(fromFile, &QAction::triggered, this, &LearningSettingsView::chooseFile);
    connect(fromRepository, &QAction::triggered, this, &LearningSettingsView::openRepositorySheet);

    m_skills =
        m_form->addSection(QString(), tr("Agents follow the skills that are on. Right-click a skill to delete it."));
    m_skills->footerLabel()->setFont(appFootnote(this));
    // The skills come and go inside one row of the section.
    m_skillList = new QWidget;
    m_skillList->setObjectName(QStringLiteral("learning-skills"));
    m_skillLayout = new QVBoxLayout(m_skillList);
    m_skillLayout->setContentsMargins(0, 0, 0, 0);
    m_skills->addRow(m_skillList);

    // This desktop has no cloud database of the user's own to mirror the
    // skills to (UnavailableCloudDatabase): they stay here.
    SettingsFormSection *sync = m_form->addSection(QString(),
        tr("Skills stay on this computer: there is no private cloud here to sync them with. Nothing is sent to "
           "Quorell."));
    sync->footerLabel()->setFont(appFootnote(this));
    m_sync = new QCheckBox(tr("Sync across my devices"));
    m_sync->setObjectName(QStringLiteral("learning-sync"));
    sync->addRow(m_sync);
    // clicked reports only the person's own action, so redrawSync can set the switch without
    // asking the model for the change again.
    connect(m_sync, &QCheckBox::clicked, m_model, &LearningSettingsModel::setSyncEnabled);

    connect(m_model, &LearningSettingsModel::changed, this, [this](LearningSettingsModel::Field field) {
        using enum LearningSettingsModel::Field;
        // The footer under the add button depends on both whether skills can be added and the
        // import error, so either change redraws it.
        if (field == skills)
            redrawSkills();
        else if (field == canAddSkills || field == importError)
            redrawAdd();
        else if (field == syncEnabled)
            redrawSync();
        else if (field == syncAlert)
            showSyncAlert();
    });
    // The signal covers later changes only; these calls show what the model holds already.
    redrawAdd();
    redrawSkills();
    redrawSync();
}

// The one footer serves as both hint and error line: its text comes from the model, empty when
// there is none, and the colour turns to the error colour while an import error stands.
void LearningSettingsView::redrawAdd()
{
    m_addMenu->setEnabled(m_model->canAddSkills());
    m_add->setFooter(m_model->addFooter().value_or(QString()),
        m_model->importError() ? StoneColor::error : StoneColor::textTertiary);
}

// Matches the rows to the model's list by id, reusing, creating and dropping as needed. With rows
// A, B, C and a new list C, A, D, it takes C and A out of m_skillRows, creates D, and finds B left
// over to remove; the layout then reads C, A, D. Ids need to be distinct, as the hash keeps one
// row for each.
void LearningSettingsView::redrawSkills()
{
    const QList<LearningSettingsModel::SkillRow> &skills = m_model->skills();
    // Rows are kept by id, so a switch under the pointer stays the same widget.
    QHash<QString, QCheckBox *> kept;
    for (const LearningSettingsModel::SkillRow &skill : skills) {
        // take also removes the entry, so whatever remains in m_skillRows after the loop is a row
        // whose skill is gone.
        QCheckBox *row = m_skillRows.take(skill.id);
        if (!row) {
            row = new QCheckBox(m_skillList);
            row->setObjectName(QStringLiteral("learning-skill:") + skill.id);
            row->setContextMenuPolicy(Qt::CustomContextMenu);
            // Copied because skill refers into the model's list, which can change before the row
            // is clicked.
            const QString id = skill.id;
            connect(row, &QCheckBox::clicked, m_model, [this, id](bool on) { m_model->setSkillEnabled(id, on); });
            connect(row, &QWidget::customContextMenuRequested, this, [this, row, id](const QPoint &at) {
                // A fresh menu for each request, which deletes itself on closing. popup returns at
                // once, so the choice arrives through the action's signal.
                auto *menu = new QMenu(row);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                QAction *remove = menu->addAction(tr("Delete…"));
                remove->setObjectName(QStringLiteral("learning-skill-delete"));
                connect(remove, &QAction::triggered, this, [this, id] { askToDelete(id); });
                menu->popup(row->mapToGlobal(at));
            });
            // Offers deletion as an action on the row itself, leading to the same question. Under
            // the custom context menu policy Qt does not build a menu from it.
            auto *removeAction = new QAction(tr("Delete"), row);
            connect(removeAction, &QAction::triggered, this, [this, id] { askToDelete(id); });
            row->addAction(removeAction);
        }
        // In the list's order: a kept row moves to its place.
        m_skillLayout->removeWidget(row);
        // addWidget appends, so taking each row out and adding it again in turn gives the list's
        // order. For a new row the removal does nothing.
        m_skillLayout->addWidget(row);
        // Writing the model's state into the row must not look like a switch being flipped.
        const QSignalBlocker blocker(row);
        row->setText(skill.title);
        row->setChecked(skill.isEnabled);
        kept.insert(skill.id, row);
    }
    for (QCheckBox *gone : std::as_const(m_skillRows)) {
        // Hidden now so that it leaves the page at once; deleted later because the change may have
        // started in one of the row's own signals.
        gone->hide();
        gone->deleteLater();
    }
    m_skillRows = std::move(kept);
    // With no skills the whole section goes, so its footer does not explain an empty list.
    m_skills->setVisible(!skills.isEmpty());
}

void LearningSettingsView::redrawSync()
{
    const QSignalBlocker blocker(m_sync);
    m_sync->setChecked(m_model->syncEnabled());
}

void LearningSettingsView::chooseFile()
{
    auto *chooser = new QFileDialog(this, tr("Add a Skill"), QString(), tr("Text files (*.md *.txt *.markdown)"));
    chooser->setObjectName(QStringLiteral("learning-file-chooser"));
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setWindowModality(Qt::WindowModal);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    // Emitted only when a file is accepted, so cancelling leaves the model untouched.
    connect(chooser, &QFileDialog::fileSelected, m_model,
        [model = QPointer<LearningSettingsModel>(m_model)](const QString &path) {
            if (model)
                model->fileChosen(path, false);
        });
    chooser->open();
}

void LearningSettingsView::openRepositorySheet()
{
    // The maker is called for every opening, so a sheet does not start with the state of the one
    // before.
    auto *sheet = new AddSkillsFromRepositorySheet(m_makeRepositoryModel(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

// Only asks: deleteSkill is called from the callback alone. The id is captured by value and the
// model weakly, so an answer that comes after the page is gone does nothing.
void LearningSettingsView::askToDelete(const QString &skillId)
{
    askSettingsConfirmation(*this,
        {.objectName = QStringLiteral("learning-delete-confirmation"),
            .title = m_model->deleteTitle(skillId),
            .message = tr("Agents stop following it."),
            .confirm = tr("Delete")},
        [model = QPointer<LearningSettingsModel>(m_model), skillId] {
            if (model)
                model->deleteSkill(skillId);
        });
}

void LearningSettingsView::showSyncAlert()
{
    // The field can also change to no message, and that must not open an empty box. The text is
    // copied, so the box does not depend on the model keeping it.
    const std::optional<QString> message = m_model->syncAlert();
    if (!message)
        return;
    auto *box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("learning-sync-alert"));
    box->setWindowModality(Qt::WindowModal);
    box->setWindowTitle(tr("Sync Unavailable"));
    setPlainMessageBoxText(*box, tr("Sync Unavailable"), *message);
    box->addButton(QMessageBox::Ok);
    // finished covers every way of closing the box, Escape as well as the button, so the model
    // always learns that the alert was seen. The box is inside its own signal here, hence
    // deleteLater.
    connect(box, &QDialog::finished, m_model, [model = QPointer<LearningSettingsModel>(m_model), box] {
        box->deleteLater();
        if (model)
            model->dismissSyncAlert();
    });
    box->open();
}

} // namespace quorell
