/*
 * Holds each key check, creation and initialization that a form makes until the test answers it,
 * while every other manager call fails the test. A test builds a form through the fixture, fills
 * its fields and calls startSave, which runs the save as far as the first held call. The test then
 * finishes or fails that call through the manager's probes, creates or initializations, and reads
 * the result from the returned outcome. Analytics events go through the inherited service to its
 * client, where the small readers at the end look them up by name.
 */
#pragma once

// The AI connection form over a manager whose key checks, creations and
// initializations the test answers in any order, and a real analytics
// service over a recording client.

#include "api/client/APIError.h"
#include "services/provideraccounts/ProviderKeyFormManaging.h"
#include "tests/services/AnalyticsTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace quorell::test {

class HeldProviderKeyFormManager final : public ProviderKeyFormManaging
{
public:
    DeferredCalls<ProviderAccountsAPI::KeyProbeResponse> probes;
    DeferredCalls<ProviderAccount> creates;
    DeferredCalls<void> initializations;
    // Full copies of the requests, because the deferred calls get only one string for each
    // request. A test that checks a key or the account settings reads them here.
    QList<ProviderAccountsAPI::KeyProbeRequest> probeRequests;
    QList<ProviderAccountsAPI::CreateProviderAccountRequest> createRequests;

    QCoro::Task<ProviderAccount> createAccount(ProviderAccountsAPI::CreateProviderAccountRequest request,
        CancellationToken token) override
    {
        createRequests.append(request);
        // The display name becomes the call's recorded argument, so a creation for the name "Work"
        // is found under "Work".
        return creates.take(request.displayName, std::move(token));
    }
    QCoro::Task<void> initializeAccount(QString id, CancellationToken token) override
    {
        return initializations.take(std::move(id), std::move(token));
    }
    QCoro::Task<ProviderAccountsAPI::KeyProbeResponse> testKey(ProviderAccountsAPI::KeyProbeRequest request,
        CancellationToken token) override
    {
        probeRequests.append(request);
        // Probes are labelled by provider. The request is stored one line earlier, so it can be
        // inspected while the answer is still held.
        return probes.take(request.provider, std::move(token));
    }

    QCoro::Task<ProviderAccount> updateAccount(QString, ProviderAccountsAPI::UpdateProviderAccountRequest,
        CancellationToken) override
    {
        return unexpected<ProviderAccount>();
    }
    QCoro::Task<void> deleteAccount(QString, std::optional<QString>, CancellationToken) override
    {
        return unexpected<void>();
    }
    QCoro::Task<ProviderAccountsAPI::ServerTypeSwitch> switchServerType(QString, QString, CancellationToken) override
    {
        return unexpected<ProviderAccountsAPI::ServerTypeSwitch>();
    }
    QCoro::Task<ProviderAccountsAPI::CodexDeviceCodeResponse> startCodexDeviceLogin(CancellationToken) override
    {
        return unexpected<ProviderAccountsAPI::CodexDeviceCodeResponse>();
    }
    QCoro::Task<ProviderAccountsAPI::CodexPollResponse> pollCodexDeviceLogin(ProviderAccountsAPI::CodexPollRequest,
        CancellationToken) override
    {
        return unexpected<ProviderAccountsAPI::CodexPollResponse>();
    }
    QCoro::Task<ProviderAccount> exchangeOpenRouterCode(ProviderAccountsAPI::OpenRouterOAuthExchangeRequest,
        std::optional<QString>, CancellationToken) override
    {
        return unexpected<ProviderAccount>();
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraDeviceCodeResponse> startAzureEntraDeviceLogin(
        ProviderAccountsAPI::AzureEntraDeviceCodeRequest, CancellationToken) override
    {
        return unexpected<ProviderAccountsAPI::AzureEntraDeviceCodeResponse>();
    }
    QCoro::Task<ProviderAccountsAPI::AzureEntraPollResponse> pollAzureEntraDeviceLogin(QString,
        CancellationToken) override
    {
        return unexpected<ProviderAccountsAPI::AzureEntraPollResponse>();
    }
    QCoro::Task<void> cancelAzureEntraLogin(QString, CancellationToken) override { return unexpected<void>(); }
    QCoro::Task<QList<ProviderAccountsAPI::AzureSubscription>> listAzureSubscriptions(QString,
        CancellationToken) override
    {
        return unexpected<QList<ProviderAccountsAPI::AzureSubscription>>();
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureResource>> listAzureResources(QString, QString,
        CancellationToken) override
    {
        return unexpected<QList<ProviderAccountsAPI::AzureResource>>();
    }
    QCoro::Task<QList<ProviderAccountsAPI::AzureDeployment>> listAzureDeployments(QString, QString,
        CancellationToken) override
    {
        return unexpected<QList<ProviderAccountsAPI::AzureDeployment>>();
    }

private:
    // Fails the test at once, even if the form catches the exception. The co_return after the
    // throw is never reached, but its presence makes this function a coroutine, so the exception
    // travels inside the returned task instead of leaving the call directly. The branch on void is
    // needed because a void task takes no value; any other T must be default constructible.
    template <typename T>
    static QCoro::Task<T> unexpected()
    {
        ADD_FAILURE() << "the form made a call these tests do not expect";
        throw std::logic_error("unexpected call");
        if constexpr (std::is_void_v<T>)
            co_return;
        else
            co_return T{};
    }
};

inline ProviderAccountsAPI::KeyProbeResponse probeReply(const char *status,
    std::optional<ProviderAccountsAPI::TextMap> details = std::nullopt)
{
    return ProviderAccountsAPI::KeyProbeResponse{.status = u8(status), .details = std::move(details)};
}

// Wraps the error as an exception_ptr, the form in which a held reply is failed. Leaving out the
// message gives nullopt, which differs from passing an empty QString.
inline std::exception_ptr httpFailure(int status, std::optional<QString> message = std::nullopt)
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{status, std::move(message)}));
}

class ProviderKeyFormTest : public AnalyticsTest
{
protected:
    std::unique_ptr<ProviderKeyFormViewModel> makeForm(ProviderKeyFormViewModel::Mode mode)
    {
        return std::make_unique<ProviderKeyFormViewModel>(std::move(mode),
            ProviderKeyFormViewModel::Dependencies{.manager = manager,
                .analytics = service(),
                .setupAnalytics = service()},
            ProviderSetupOrigin::manual, u8("flow-1"));
    }
    ProviderKeyFormViewModel &addForm(const char *provider)
    {
        // Assigning destroys the previous form, so a reference returned by an earlier addForm or
        // readyForm must not be used afterwards.
        form = makeForm(ProviderKeyFormViewModel::AddMode{u8(provider)});
        return *form;
    }
    // A form that may be saved as soon as the provider's fields are filled.
    ProviderKeyFormViewModel &readyForm(const char *provider)
    {
        addForm(provider);
        form->setDisplayName(u8("Work"));
        form->setAcceptedPrivacy(true);
        return *form;
    }
    // Starts the save; the test answers the calls it makes.
    TaskOutcome<bool> &startSave(bool confirmingWarning = false)
    {
        // Each outcome lives on the heap, so references returned by earlier startSave calls stay
        // valid when the list grows, and collect can write to its outcome later.
        saves.append(std::make_shared<TaskOutcome<bool>>());
        running.push_back(collect(form->save(confirmingWarning), *saves.last()));
        // Gives the save a turn of the event loop, so its first held call can be found in the
        // manager on return.
        pumpEvents();
        return *saves.last();
    }
    QStringList eventNames() const { return client.names(); }
    // Reads the latest event of that name; earlier ones with the same name are ignored.
    QString param(const char *event, const char *key) const { return client.last(u8(event))[u8(key)].toPlainText(); }
    qsizetype countOf(const char *event) const { return client.named(u8(event)).size(); }

    // Members are destroyed in reverse order: first the running tasks, then the outcomes they
    // write to, then the form, and the manager last. Keep the manager above the form that is built
    // over it.
    HeldProviderKeyFormManager manager;
    std::unique_ptr<ProviderKeyFormViewModel> form;
    QList<std::shared_ptr<TaskOutcome<bool>>> saves;
    std::vector<QCoro::Task<void>> running;
};

} // namespace quorell::test
