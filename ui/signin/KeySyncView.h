#pragma once

#include "viewmodels/signin/KeySyncModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QVBoxLayout;

namespace quorell {

class GradientButton;
class KeySyncHeaderDisc;

// The full-window screen of a signed-in person whose device has no usable
// account key: what state the key is in, and waiting for it, checking
// again, writing to support or signing out. It never offers to replace the
// key. The root keeps it while the status stays one it shows, handing each
// new status to setStatus.
class KeySyncView final : public QWidget
{
    Q_OBJECT

public:
    KeySyncView(KeySyncModel::Dependencies dependencies, KeyVerificationStatus status, QWidget *parent = nullptr);

    void setStatus(KeyVerificationStatus status);
    KeySyncModel &model() const { return *m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showStatus();
    QWidget *makeBlock(const KeySyncContent &content);
    QWidget *makeMismatchBlock(const KeySyncContent &content);
    QWidget *makeSyncPendingBlock(const KeySyncContent &content);
    QWidget *makeRetryBlock(const KeySyncContent &content);
    QWidget *makeCheckingBlock(const KeySyncContent &content);

    KeySyncModel *m_model;
    QVBoxLayout *m_column;
    KeySyncHeaderDisc *m_headerDisc;
    QPointer<QWidget> m_block;
    QPointer<GradientButton> m_waitForSync;
    std::optional<KeySyncContent> m_shown;
};

} // namespace quorell
