#pragma once

#include "models/workspace/Members.h"
#include "ui/agents/AgentFormFactory.h"
#include "ui/design/ShowingRelay.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class QDialog;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quorell {

class AddAgentRow;
class AgentListRow;
class PresentedDialog;
class WyrleAgentsPageModel;

// A wyrle's agents page: the header, the People area of a shared wyrle, the
// "Add Agent" row, one row per agent (kept by role id) and the page's one
// message, in a scrolling column at most 780 wide. It opens the agent form
// in a sheet for adding and editing and asks before deleting. Its logic is
// the model, which it takes over.
class WyrleAgentsView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        // The agent form, shown here as a sheet that closes itself.
        MakeAgentForm makeForm;
        // The narrow layout: no large "Agents" title.
        bool compact = false;
    };

    WyrleAgentsView(WyrleAgentsPageModel *model, Services services, QWidget *parent = nullptr);
    ~WyrleAgentsView() override;

    WyrleAgentsPageModel &model() const { return *m_model; }
    // The rows in the order shown.
    QList<AgentListRow *> agentRows() const;
    // The add or edit form's sheet, or the delete question, while shown.
    QDialog *formSheet() const;
    QDialog *deleteQuestion() const;

private:
    void applyColors();
    void syncRoles();
    void syncModelLines();
    void syncPeople();
    void syncMessage();
    void presentForm();
    void presentDeleteQuestion();
    QDialog *makeDeleteQuestion();
    QDialog *makeFormSheet(const AgentFormMode &mode);

    WyrleAgentsPageModel *m_model;
    Services m_services;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_people;
    QVBoxLayout *m_peopleRows;
    QLabel *m_peopleHeader;
    AddAgentRow *m_addRow;
    QVBoxLayout *m_agentRows;
    QLabel *m_message;
    QHash<QString, AgentListRow *> m_rowsById;
    QList<WyrleMember> m_shownMembers;
    std::unique_ptr<PresentedDialog> m_form;
    std::unique_ptr<PresentedDialog> m_deleteQuestion;
    ShowingRelay m_showingRelay;
};

} // namespace quorell
