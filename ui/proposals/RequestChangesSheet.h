#pragma once

#include <QtWidgets/QDialog>

#include <functional>

namespace quorell {

class ProposalField;
class ProposalFormSheet;

// The window-modal sheet in which an approver says what should change. It
// talks to nobody: "Send" hands the trimmed comment to onSend once and
// closes; "Cancel" closes without a call. Nothing typed outlives it. Open it
// with open().
class RequestChangesSheet final : public QDialog
{
    Q_OBJECT

public:
    using OnSend = std::function<void(const QString &comment)>;

    explicit RequestChangesSheet(OnSend onSend, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void send();

    OnSend m_onSend;
    ProposalFormSheet *m_form;
    ProposalField *m_comment;
};

} // namespace quorell
