#pragma once

#include "viewmodels/mcp/KeyCreatedModel.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace quorell {

class Clock;
class CopyRow;

// The new key, shown once, and the server address to use it with. Until
// the key has been copied the page is the only way out of its sheet, and
// says so beside its greyed Done.
class KeyCreatedForm final : public QWidget
{
    Q_OBJECT

public:
    KeyCreatedForm(MintWorkspaceMCPTokenResponse response, std::function<QCoro::Task<void>()> onDone,
        KeyCreatedModel::Dependencies dependencies, Clock &clock, QWidget *parent = nullptr);

    KeyCreatedModel &createdModel() const { return *m_created; }
    CopyRow *keyRow() const { return m_keyRow; }
    CopyRow *addressRow() const { return m_addressRow; }
    QPushButton *doneButton() const { return m_done; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();

    KeyCreatedModel *m_created;
    CopyRow *m_keyRow;
    CopyRow *m_addressRow;
    QLabel *m_copyFirst;
    QPushButton *m_done;
};

} // namespace quorell
