#pragma once

#include "models/timeline/AlongsideApproval.h"

#include <QtWidgets/QWidget>

namespace quorell {

class ApprovalElidedLabel;

// An approval card folded to two lines while the conversation needs its
// room: where the approval comes from and what it asks, each cut at the
// card's width. It offers no answers: the whole card comes back once there
// is room for it.
class CollapsedApprovalCard final : public QWidget
{
    Q_OBJECT

public:
    explicit CollapsedApprovalCard(QWidget *parent = nullptr);

    void setApproval(const AlongsideApproval &approval, bool fromAnotherThread);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ApprovalElidedLabel *m_source;
    ApprovalElidedLabel *m_question;
};

} // namespace quorell
