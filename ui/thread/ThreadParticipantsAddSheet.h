#pragma once

#include <QtWidgets/QDialog>

class QVBoxLayout;

namespace quorell {

class ThreadParticipantsBarModel;

// The sheet that adds a member of the wyrle to the thread: one row per
// addable member with its role, rebuilt whenever the bar's model changes, so
// an added member leaves it. "Done" closes it; so does a successful add,
// through the model. Window-modal; closing it in any way clears the model's
// showAddSheet.
class ThreadParticipantsAddSheet final : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 320;
    static constexpr int minimumHeight = 280;

    ThreadParticipantsAddSheet(ThreadParticipantsBarModel &model, QWidget *parent);

private:
    void rebuildRows();

    ThreadParticipantsBarModel &m_model;
    QVBoxLayout *m_rows;
};

} // namespace quorell
