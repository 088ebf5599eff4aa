#pragma once

#include "viewmodels/proposals/ProposalComposerModel.h"

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace quorell {

class ProposalField;
class ProposalFormSheet;
class ProposalResponsibilityEditor;

// The window-modal sheet that shares a thread as a proposal: the form while
// it is written and sent, then the confirmation with "Open Proposal". Its
// model is its child; the sheet turns the person's input into its intents.
class ProposalComposerSheet final : public QDialog
{
    Q_OBJECT

public:
    ProposalComposerSheet(ProposalComposerModel::Dependencies dependencies, ProposalComposerModel::Inputs inputs,
        QWidget *parent = nullptr);

    ProposalComposerModel &model() const { return *m_model; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *makeForm();
    QWidget *makeTargetLine(QWidget &parent);
    QWidget *makePeopleSection(QWidget &parent);
    QWidget *makeConfirmation();
    void refresh();
    void refreshPeople();
    void refreshConfirmation();

    ProposalComposerModel *m_model;
    ProposalFormSheet *m_form = nullptr;
    QWidget *m_column = nullptr;
    QComboBox *m_wyrlePicker = nullptr;
    QWidget *m_peopleLoading = nullptr;
    QWidget *m_peopleFailed = nullptr;
    QLabel *m_nobodyElse = nullptr;
    QVBoxLayout *m_toggleColumn = nullptr;
    QList<QCheckBox *> m_toggles;
    QStringList m_toggleIds;
    ProposalField *m_title = nullptr;
    ProposalField *m_summary = nullptr;
    ProposalField *m_details = nullptr;
    ProposalResponsibilityEditor *m_responsibilities = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_askLine = nullptr;
    QWidget *m_sending = nullptr;
    QWidget *m_confirmation = nullptr;
    QPushButton *m_open = nullptr;
    QLabel *m_openFailed = nullptr;
};

} // namespace quorell
