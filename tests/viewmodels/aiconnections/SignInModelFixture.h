#pragma once

// The sign-in models over a form whose provider-account calls the test
// answers in any order, a clock that moves only when told and a clipboard in
// memory; and over the demo backend through the app's service, as the run
// command shows them.

#include "tests/support/Async.h"
#include "tests/support/RecordingClipboard.h"
#include "tests/viewmodels/settings/ProviderKeyFormSignInDoubles.h"
#include "tools/fakebackend/DemoBackend.h"

#include <QtCore/QJsonArray>

#include <chrono>
#include <memory>

namespace quorell::test {

inline std::exception_ptr signInFailure()
{
    return std::make_exception_ptr(std::runtime_error("the test ended the call"));
}

class SignInModelTest : public ProviderKeyFormSignInTest
{
protected:
    void TearDown() override
    {
        // Steps a model's going deferred to the event loop reach the manager
        // first; whatever the test left waiting then ends before the fixture goes.
        pumpEvents();
        for (auto *calls : {&manager.initializations, &manager.entraCancels, &manager.deletions})
            calls->failWaiting(signInFailure());
        manager.codexCodes.failWaiting(signInFailure());
        manager.codexPolls.failWaiting(signInFailure());
        manager.exchanges.failWaiting(signInFailure());
        manager.entraCodes.failWaiting(signInFailure());
        manager.entraPolls.failWaiting(signInFailure());
        manager.subscriptions.failWaiting(signInFailure());
        manager.resources.failWaiting(signInFailure());
        manager.deployments.failWaiting(signInFailure());
        pumpEvents();
        ProviderKeyFormSignInTest::TearDown();
    }

    std::shared_ptr<ProviderKeyFormViewModel> sharedForm(const char *provider)
    {
        return std::shared_ptr<ProviderKeyFormViewModel>(makeForm(ProviderKeyFormViewModel::AddMode{u8(provider)}));
    }

    // Moves the clock and lets what woke run.
    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        pumpEvents();
    }

    RecordingClipboard clipboard;
};

// Over the demo backend's routes with its seeded user signed in.
class SignInModelDemoTest : public ProviderKeyFormWireTest
{
protected:
    void SetUp() override
    {
        ProviderKeyFormWireTest::SetUp();
        fake::serveDemo(backend);
        signInSeededDemoUser();
    }

    std::shared_ptr<ProviderKeyFormViewModel> sharedForm(const char *provider)
    {
        return std::shared_ptr<ProviderKeyFormViewModel>(makeForm(ProviderKeyFormViewModel::AddMode{u8(provider)}));
    }

    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        pumpEvents();
    }

    // The display names of the connections the demo lists now.
    QStringList listedNames()
    {
        QStringList names;
        for (const ProviderAccount &account : runTask(accounts->listAccountsWithFetchDate(true)).accounts)
            names.append(account.displayName);
        return names;
    }

    RecordingClipboard clipboard;
};

} // namespace quorell::test
