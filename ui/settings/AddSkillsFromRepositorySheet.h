#pragma once

#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

namespace quorell {

class ActionPhaseLabel;
class AddSkillsFromRepositoryModel;
class SettingsFormSection;

// The sheet that imports a repository folder's Markdown files as skills:
// the address, Add with its phase, and the hint or the failure below. It
// closes itself a second after a success; Cancel closes it at any time and
// an import under way still reaches the store.
class AddSkillsFromRepositorySheet final : public QDialog
{
    Q_OBJECT

public:
    // Takes model over as a child.
    AddSkillsFromRepositorySheet(AddSkillsFromRepositoryModel *model, QWidget *parent);

    AddSkillsFromRepositoryModel &model() const { return *m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    AddSkillsFromRepositoryModel *m_model;
    QPushButton *m_add;
    ActionPhaseLabel *m_addLabel;
    SettingsFormSection *m_section;
};

} // namespace quorell
