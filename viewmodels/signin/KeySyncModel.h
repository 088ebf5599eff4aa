#pragma once

#include "base/notify/FieldNotifier.h"
#include "services/encryption/KeyVerificationStatus.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class InfoDictionary;
enum class KeyVerificationAction;

// What the key sync screen shows for a status: the header symbol, the
// title and body of the status's policy (none for a status the screen only
// passes through), the body's tone and the block under them.
struct KeySyncContent
{
    enum class Block {
        // The warning and the way to support; no key action at all.
        mismatch,
        // The two cards, the wait and the tips.
        syncPending,
        // The body and, when the policy presents it, the retry button.
        retry,
        // A progress indicator over the title and body.
        checking,
        // Nothing under the header.
        none,
    };
    enum class Tone { tertiary, secondary, error };

    Block block = Block::none;
    QString headerSymbol{};
    std::optional<QString> title{};
    std::optional<QString> body{};
    Tone bodyTone = Tone::tertiary;
    // The retry button's label; none: no retry button.
    std::optional<QString> retryTitle{};

    static KeySyncContent of(const KeyVerificationStatus &status);

    friend bool operator==(const KeySyncContent &, const KeySyncContent &) = default;
};

// "mailto:" and the support address, or none (with one warning) when the
// configured address is missing or would not make a plain mail link.
std::optional<QUrl> supportMailLink(const InfoDictionary &info);

// The key sync screen's state and actions. The status comes from the root
// route and is only shown; the buttons' tasks are not the screen's: they
// finish after it has gone, and only "Check Again" and the import write
// back, into a model that still exists. The import ("Import Key…") checks
// the chosen file, asks for its passphrase, stores the key and then runs the
// same verification as "Check Again". Main thread only.
class KeySyncModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        std::function<QCoro::Task<void>(KeyVerificationAction action)> performKeyVerification;
        std::function<QCoro::Task<void>()> signOut;
        // None: the screen offers no support link.
        std::optional<QUrl> supportMailLink;
        std::function<void(const QUrl &url)> openURL;
        // Refuses a key file that cannot be imported, before a passphrase is
        // asked for (KeyTransfer::checkKeyFile).
        std::function<QCoro::Task<void>(QString path)> checkKeyFile;
        // Opens the key file with the passphrase and stores its key (KeyTransfer::importKey).
        std::function<QCoro::Task<void>(QString path, QString passphrase)> importKey;
    };

    // Where an import is.
    struct Import
    {
        // The chosen file; empty before one is chosen.
        QString path{};
        // The passphrase sheet is up.
        bool wantsPassphrase = false;
        // A check or an import runs.
        bool isBusy = false;
        // Why the last check or import was refused, in its own words.
        std::optional<QString> error{};
        friend bool operator==(const Import &, const Import &) = default;
    };

    KeySyncModel(Dependencies dependencies, KeyVerificationStatus status, QObject *parent = nullptr);

    const KeyVerificationStatus &status() const { return m_status; }
    void setStatus(KeyVerificationStatus status);
    KeySyncContent content() const { return KeySyncContent::of(m_status); }
    // A "Check Again" request runs.
    bool isProcessing() const { return m_isProcessing; }
    bool offersSupportLink() const { return m_dependencies.supportMailLink.has_value(); }
    const Import &import() const { return m_import; }

    // Refused while one runs.
    void waitForSync();
    void retry();
    // A failure is dropped: the screen stays and the button can be pressed again.
    void signOut();
    void contactSupport();

    // The person chose the key file at path: it is checked, then the
    // passphrase is asked for. Refused while an import runs.
    void importKeyFile(QString path);
    // The passphrase for the chosen file: on success the sheet goes and the
    // wait runs; a refusal keeps the sheet up with its reason.
    void importWithPassphrase(QString passphrase);
    // The person closed the sheet; ignored while the import runs.
    void cancelImport();

    enum class Field { status, isProcessing, import };

Q_SIGNALS:
    void changed(KeySyncModel::Field field);

private:
    void setProcessing(bool processing);
    void setImport(Import import);

    FieldNotifier<KeySyncModel, Field> m_notifier{*this, &KeySyncModel::changed};
    Dependencies m_dependencies;
    KeyVerificationStatus m_status;
    bool m_isProcessing = false;
    Import m_import;
};

} // namespace quorell
