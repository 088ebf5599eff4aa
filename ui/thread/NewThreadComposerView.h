#pragma once

#include "viewmodels/composer/MessageComposerModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace quorell {

class MessageComposer;
class NewThreadComposer;

// The new-thread composer: the chips of the people included (shared wyrle),
// the error line of a failed creation, and the message editor in a reading
// column, with the include-people menu as its people bar. Follows its model.
class NewThreadComposerView final : public QWidget
{
    Q_OBJECT

public:
    NewThreadComposerView(NewThreadComposer &model, MessageComposerModel::Dependencies editorDependencies,
        bool autoFocus, QWidget *parent = nullptr);

    MessageComposer &editor() const { return *m_editor; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void refreshChips();
    void refreshPeopleMenu();

    NewThreadComposer &m_model;
    bool m_autoFocus;
    QVBoxLayout *m_chipsHost;
    QWidget *m_chips = nullptr;
    QLabel *m_error;
    MessageComposer *m_editor;
    QToolButton *m_peopleMenu = nullptr;
};

} // namespace quorell
