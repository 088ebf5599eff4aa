#pragma once

// Controllable stand-ins for what the key sync and workspace set-up screens
// call: each request waits until the test answers it.

#include "base/async/SharedCompletion.h"
#include "services/appstate/AppState.h"
#include "tests/support/RecordingAnnouncer.h"
#include "viewmodels/signin/KeySyncModel.h"
#include "viewmodels/signin/SettingUpWorkspaceModel.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <stdexcept>

namespace quorell::test {

// The key actions, sign-outs and opened links of a key sync screen.
struct KeySyncCalls
{
    QList<KeyVerificationAction> actions;
    QList<SharedCompletion<void>> verifications;
    QList<SharedCompletion<void>> signOuts;
    QList<QUrl> opened;
    // What the import's calls do; by default they accept.
    std::function<QCoro::Task<void>(QString path)> checkKeyFile = [](QString) -> QCoro::Task<void> { co_return; };
    std::function<QCoro::Task<void>(QString path, QString passphrase)> importKey =
        [](QString, QString) -> QCoro::Task<void> { co_return; };

    static QCoro::Task<void> waitFor(SharedCompletion<void> completion) { co_await completion.wait(); }

    KeySyncModel::Dependencies dependencies(
        std::optional<QUrl> support = QUrl(QStringLiteral("mailto:help@example.com")))
    {
        return {
            .performKeyVerification =
                [this](KeyVerificationAction action) {
                    actions.append(action);
                    verifications.append(SharedCompletion<void>());
                    return waitFor(verifications.last());
                },
            .signOut =
                [this] {
                    signOuts.append(SharedCompletion<void>());
                    return waitFor(signOuts.last());
                },
            .supportMailLink = std::move(support),
            .openURL = [this](const QUrl &url) { opened.append(url); },
            .checkKeyFile = [this](QString path) { return checkKeyFile(std::move(path)); },
            .importKey = [this](QString path,
                             QString passphrase) { return importKey(std::move(path), std::move(passphrase)); },
        };
    }

    // Ends whatever still waits, so no frame outlives the test.
    ~KeySyncCalls()
    {
        for (SharedCompletion<void> &verification : verifications)
            verification.finish();
        for (SharedCompletion<void> &signOut : signOuts)
            signOut.finish();
    }
};

// A workspace store as the set-up screen sees it: its flags, set by the
// test, and each bootstrap refresh waiting for the test's answer.
struct SettingUpWorkspaceStore : QObject
{
    bool ready = false;
    bool failed = false;
    bool refreshing = false;
    QList<SharedCompletion<bool>> refreshes;
    int signOuts = 0;
    RecordingAnnouncer announcer;
    std::function<void()> refreshingChanged = [] {};

    static QCoro::Task<bool> waitFor(SharedCompletion<bool> completion, CancellationToken token)
    {
        co_return co_await completion.wait(std::move(token));
    }
    static QCoro::Task<void> failedSignOut()
    {
        throw std::runtime_error("offline");
        co_return;
    }

    SettingUpWorkspaceModel::Dependencies dependencies()
    {
        return {
            .refreshBootstrap =
                [this](CancellationToken token) {
                    refreshes.append(SharedCompletion<bool>());
                    setRefreshing(true);
                    return waitFor(refreshes.last(), std::move(token));
                },
            .isWorkspaceReady = [this] { return ready; },
            .bootstrapFailed = [this] { return failed; },
            .isRefreshing = [this] { return refreshing; },
            .observeRefreshing =
                [this](const QObject *context, std::function<void()> onChange) {
                    refreshingChanged = [context = QPointer<const QObject>(context), onChange = std::move(onChange)] {
                        if (context)
                            onChange();
                    };
                },
            .signOut =
                [this] {
                    ++signOuts;
                    return failedSignOut();
                },
            .announcer = announcer,
        };
    }

    void setRefreshing(bool value)
    {
        refreshing = value;
        refreshingChanged();
    }

    // Answers the last refresh as the store would: the flags first, then the answer.
    void answer(bool refreshed, bool nowReady, bool nowFailed)
    {
        ready = nowReady;
        failed = nowFailed;
        setRefreshing(false);
        refreshes.last().finish(refreshed);
    }

    ~SettingUpWorkspaceStore() override
    {
        for (SharedCompletion<bool> &refresh : refreshes)
            refresh.finish(false);
    }
};

} // namespace quorell::test
