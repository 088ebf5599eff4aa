/*
 * Declares a form widget whose state lives in a CreateKeyFormModel, reached through formModel().
 * The accessors are read-only views on controls the form holds as plain pointers, while the Create
 * button's struct is owned through a unique_ptr. That struct is incomplete in this header, which
 * decides what can be written inline here.
 */
#pragma once

#include "viewmodels/mcp/CreateKeyFormModel.h"

#include <QtCore/QHash>
#include <QtWidgets/QWidget>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace quorell {

class SettingsFormSection;
struct ConnectedAppPhaseButton;

// The form that mints a key: the wyrle, a name, how long the key lives, four
// permissions, the agent that also gets answers and the tool access; Cancel
// and Create in its bar.
class CreateKeyForm final : public QWidget
{
    Q_OBJECT

public:
    CreateKeyForm(CreateKeyFormModel::Inputs inputs, Clock &clock, QWidget *parent = nullptr);
    // Only declared here: unique_ptr needs the full ConnectedAppPhaseButton to delete it, so a
    // defaulted destructor in this header would not compile.
    ~CreateKeyForm() override;

    CreateKeyFormModel &formModel() const { return *m_form; }
    // Can be null, since the member starts out null.
    QComboBox *wyrlePicker() const { return m_wyrlePicker; }
    QLineEdit *nameField() const { return m_name; }
    QComboBox *expiryPicker() const { return m_expiry; }
    QCheckBox *memoriesToggle() const { return m_memories; }
    QCheckBox *tasksToggle() const { return m_tasks; }
    QCheckBox *assetsToggle() const { return m_assets; }
    QCheckBox *messagesToggle() const { return m_messages; }
    QComboBox *agentPicker() const { return m_agent; }
    // An access with no entry in m_tools gives null, because QHash::value then returns a default
    // pointer.
    QCheckBox *toolToggle(WorkspaceMCPToolAccess access) const { return m_tools.value(access); }
    QAbstractButton *createButton() const;
    QAbstractButton *cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // set points to a CreateKeyFormModel member function taking a bool, so one helper can serve
    // toggles for different settings.
    QCheckBox *addToggle(SettingsFormSection &section, const QString &title, const QString &name,
        void (CreateKeyFormModel::*set)(bool));
    void fillWyrles();
    void sync();

    CreateKeyFormModel *m_form;
    QLabel *m_lockedWyrle = nullptr;
    QComboBox *m_wyrlePicker = nullptr;
    QLineEdit *m_name;
    QComboBox *m_expiry;
    SettingsFormSection *m_keySection;
    QLabel *m_warning;
    QLabel *m_failure;
    QCheckBox *m_memories;
    QCheckBox *m_tasks;
    QCheckBox *m_assets;
    QCheckBox *m_messages;
    QWidget *m_agentRow;
    QComboBox *m_agent;
    SettingsFormSection *m_messagesSection;
    QLabel *m_messagesFooter;
    QLabel *m_agentsFailed;
    QHash<WorkspaceMCPToolAccess, QCheckBox *> m_tools;
    QAbstractButton *m_cancel;
    std::unique_ptr<ConnectedAppPhaseButton> m_create;
    QList<Role> m_agentsShown;
};

} // namespace quorell
