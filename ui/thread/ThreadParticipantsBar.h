#pragma once

#include "ui/thread/ThreadParticipantsAddSheet.h"
#include "viewmodels/thread/ThreadParticipantsBarModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace quorell {

// The people of a thread as a row of name chips that scrolls sideways, with
// a button that opens the add sheet while anybody is left to add. The compact
// form, inside a composer, drops the "In this thread" label, the padding and
// the background. Loads the participants each time it comes on screen.
class ThreadParticipantsBar final : public QWidget
{
    Q_OBJECT

public:
    ThreadParticipantsBar(ThreadParticipantsBarModel::Dependencies dependencies,
        ThreadParticipantsBarModel::Fields fields, bool compact, QWidget *parent = nullptr);
    ~ThreadParticipantsBar() override;

    ThreadParticipantsBarModel &model() const { return *m_model; }
    bool isCompact() const { return m_compact; }
    // The open add sheet, if any.
    ThreadParticipantsAddSheet *addSheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildChips();

    ThreadParticipantsBarModel *m_model;
    const bool m_compact;
    QHBoxLayout *m_chips;
    QScrollArea *m_scroll;
    QToolButton *m_add;
    QPointer<ThreadParticipantsAddSheet> m_sheet;
};

} // namespace quorell
