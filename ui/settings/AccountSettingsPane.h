#pragma once

#include "ui/design/ShowingRelay.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

class AccountSettingsModel;
class FormTextField;
class SettingsForm;
class SettingsFormSection;
class SettingsValueRow;
class SmallSpinner;

// The account pane: the profile with its editor, the lifetime usage, and
// sign-out and deletion behind their questions. It draws what its model
// holds and sends it what the person does; showing it loads.
class AccountSettingsPane final : public QWidget
{
    Q_OBJECT

public:
    // Takes model over as a child.
    explicit AccountSettingsPane(AccountSettingsModel *model, QWidget *parent = nullptr);

    AccountSettingsModel &model() const { return *m_model; }

private:
    void buildProfile();
    void buildUsage();
    void buildActions();
    void redraw();
    void askToSignOut();
    void askToDelete();

    AccountSettingsModel *m_model;
    SettingsForm *m_form;
    SmallSpinner *m_formProgress;
    SettingsFormSection *m_profile = nullptr;
    SettingsValueRow *m_nameRow = nullptr;
    SettingsValueRow *m_emailRow = nullptr;
    SettingsValueRow *m_organizationRow = nullptr;
    SettingsValueRow *m_roleRow = nullptr;
    FormTextField *m_nameField = nullptr;
    FormTextField *m_organizationField = nullptr;
    FormTextField *m_roleField = nullptr;
    QPushButton *m_edit = nullptr;
    QWidget *m_editorButtons = nullptr;
    QPushButton *m_save = nullptr;
    SettingsFormSection *m_usage = nullptr;
    SettingsValueRow *m_spent = nullptr;
    SettingsValueRow *m_messages = nullptr;
    SettingsValueRow *m_wyrles = nullptr;
    SmallSpinner *m_usageProgress = nullptr;
    QLabel *m_usageUnavailable = nullptr;
    SettingsFormSection *m_actions = nullptr;
    QPushButton *m_delete = nullptr;
    SmallSpinner *m_deleteProgress = nullptr;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
