#pragma once

#include "ui/shell/KeyFileDialogs.h"
#include "ui/shell/PresentedDialog.h"
#include "viewmodels/signin/KeySyncModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QLabel;
class QVBoxLayout;

namespace quorell {

class GradientButton;
class KeyPassphraseSheet;
class KeySyncHeaderDisc;

// The full-window screen of a signed-in person whose device has no usable
// account key: what state the key is in, and waiting for it, importing it
// from a key file (chosen through chooseKeyFile, then its passphrase in a
// window-modal sheet), checking again, writing to support or signing out.
// It never offers to replace the key. The root keeps it while the status
// stays one it shows, handing each new status to setStatus.
class KeySyncView final : public QWidget
{
    Q_OBJECT

public:
    KeySyncView(KeySyncModel::Dependencies dependencies, KeyFileChooser chooseKeyFile, KeyVerificationStatus status,
        QWidget *parent = nullptr);

    void setStatus(KeyVerificationStatus status);
    KeySyncModel &model() const { return *m_model; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showStatus();
    void followImport();
    void chooseKeyFile();
    QWidget *makeBlock(const KeySyncContent &content);
    QWidget *makeMismatchBlock(const KeySyncContent &content);
    QWidget *makeSyncPendingBlock(const KeySyncContent &content);
    QWidget *makeRetryBlock(const KeySyncContent &content);
    QWidget *makeCheckingBlock(const KeySyncContent &content);

    KeySyncModel *m_model;
    KeyFileChooser m_chooseKeyFile;
    QVBoxLayout *m_column;
    KeySyncHeaderDisc *m_headerDisc;
    QPointer<QWidget> m_block;
    QPointer<GradientButton> m_waitForSync;
    QPointer<GradientButton> m_importKey;
    QPointer<QLabel> m_importError;
    PresentedDialog m_passphraseSheet;
    std::optional<KeySyncContent> m_shown;
};

} // namespace quorell
