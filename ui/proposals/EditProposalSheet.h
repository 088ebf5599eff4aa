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
// "Cancel" closes without a call. Open it with open().
class EditProposalSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnSave = std::function<void(const SharedProposalAction &action)>;

    EditProposalSheet(SharedProposal card, OnSave onSave, QWidget *parent = nullptr);

private:
    SharedProposal m_card;
    OnSave m_onSave;
    proposalcard::EditProposalForm m_fields;
    ProposalFormSheet *m_form = nullptr;
    ProposalField *m_title = nullptr;
    ProposalField *m_summary = nullptr;
    ProposalField *m_details = nullptr;
    ProposalResponsibilityEditor *m_responsibilities = nullptr;
};

} // namespace quorell
