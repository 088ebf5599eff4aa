#pragma once

#include "models/tasks/SharedProposal.h"
#include "services/proposals/SharedProposalAction.h"
#include "viewmodels/proposals/CardSheetForms.h"

#include <QtWidgets/QDialog>

#include <functional>

namespace quorell {

class ProposalField;
class ProposalFormSheet;
class ProposalResponsibilityEditor;

// The window-modal sheet in which the author rewrites a proposal into its
// next version, seeded from card as it was when the sheet opened. It talks
// to nobody: "Save" hands the edit action to onSave once and closes;
// "Cancel" closes without a call. Nothing typed outlives it. Open it with
// open().
class EditProposalSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(const SharedProposalAction &action)>;

    EditProposalSheet(const SharedProposal &card, OnSave onSave, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    OnSave m_onSave;
    proposalcard::EditProposalForm m_fields;
    QList<ProposalPerson> m_people;
    ProposalFormSheet *m_form;
    ProposalField *m_title;
    ProposalResponsibilityEditor *m_responsibilities;
};

} // namespace quorell
