#pragma once

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

#include <functional>

class QCheckBox;
class QVBoxLayout;
class QToolButton;

namespace quorell {

class AddSkillsFromRepositoryModel;
class LearningSettingsModel;
class SettingsForm;
class SettingsFormSection;

// The learning page: adding a skill from a file or a repository, the
// skills with their switches (deleted from their context menu after a
// question), and the sync switch with its alert.
class LearningSettingsView final : public QWidget
{
    Q_OBJECT

public:
    // A new repository sheet's model each time the sheet opens.
    using MakeRepositoryModel = std::function<AddSkillsFromRepositoryModel *()>;

    // Takes model over as a child.
    LearningSettingsView(LearningSettingsModel *model, MakeRepositoryModel makeRepositoryModel,
        QWidget *parent = nullptr);

    LearningSettingsModel &model() const { return *m_model; }
    // The file chooser's seam: what the person picked, as the dialog reports it.
    void chooseFile();
    void openRepositorySheet();
    void askToDelete(const QString &skillId);

private:
    void redrawAdd();
    void redrawSkills();
    void redrawSync();
    void showSyncAlert();

    LearningSettingsModel *m_model;
    MakeRepositoryModel m_makeRepositoryModel;
    SettingsForm *m_form;
    SettingsFormSection *m_add;
    QToolButton *m_addMenu;
    SettingsFormSection *m_skills;
    QWidget *m_skillList;
    QVBoxLayout *m_skillLayout;
    QHash<QString, QCheckBox *> m_skillRows;
    QCheckBox *m_sync;
};

} // namespace quorell
