#include "ui/proposals/EditProposalSheet.h"

#include <utility>

namespace quorell {

EditProposalSheet::EditProposalSheet(SharedProposal card, OnSave onSave, QWidget *parent)
    : QDialog(parent)
    , m_card(std::move(card))
    , m_onSave(std::move(onSave))
{
    setObjectName(QStringLiteral("EditProposalSheet"));
}

} // namespace quorell
