#pragma once

#include "base/async/TaskHandle.h"
#include "base/notify/FieldNotifier.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class ConnectedAppAccounts;
class GooglePickerSession;
class SystemBrowserAuthenticationSession;
struct GooglePickerFile;

// Behind the sheet in which the person picks Drive files of one connected
// Google account for one wyrle: each run starts the picker at the backend,
// waits for Google's pages in the browser and trades the callback for the
// chosen files. The sheet lives inside one account's content and goes with
// it. A run reports only while the sheet is visible and its task runs; it
// reports the files or a cancel
// to its presenter, and a failure only as `failed`, never in the error's
// own words. Main thread only.
class CloudGooglePickerSheetModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        ConnectedAppAccounts &accounts;
        // The picker's own browser session.
        SystemBrowserAuthenticationSession &web;
        // The user of the content the sheet is made in; empty starts nothing.
        QString userId;
        // The only host the picker's pages may be on.
        QString googleSignInHost;
    };

    struct Callbacks
    {
        // Files of this account, never empty, in the backend's order.
        std::function<void(const QList<GooglePickerFile> &files)> onFilesPicked;
        std::function<void()> onCancel;
    };

    enum class Field { failed };
    Q_ENUM(Field)

    CloudGooglePickerSheetModel(QString accountId, QString wyrleId, Callbacks callbacks, Dependencies dependencies,
        QObject *parent = nullptr);
    ~CloudGooglePickerSheetModel() override;

    const QString &accountId() const { return m_accountId; }
    bool failed() const { return m_failed; }
    int retry() const { return m_retry; }
    GooglePickerSession &picker() const { return *m_picker; }

    // The sheet appeared: a run starts.
    void shown();
    // The sheet went without Cancel: the pages close, nobody is told.
    void hidden();
    // "Try Again": a new run on the same picker session.
    void tryAgain();
    // "Cancel": the pages close and the presenter hears of it.
    void cancel();
    // The signed-in session changed while the sheet was up.
    void sessionChanged();

Q_SIGNALS:
    void changed(CloudGooglePickerSheetModel::Field field);

private:
    void startRun();
    void stop();
    QCoro::Task<void> runPicker(CancellationToken token);

    QString m_accountId;
    QString m_wyrleId;
    Callbacks m_callbacks;
    Dependencies m_deps;
    GooglePickerSession *m_picker;
    bool m_failed = false;
    int m_retry = 0;
    bool m_visible = false;
    TaskHandle m_run;
    FieldNotifier<CloudGooglePickerSheetModel, Field> m_notifier{*this, &CloudGooglePickerSheetModel::changed};
};

} // namespace quorell
