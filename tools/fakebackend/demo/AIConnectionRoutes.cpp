/*
 * Answers a connection's initialization request from the store's provider accounts and the demo
 * model catalogue. The handler finds the account by the id in the path, takes that id's catalogue
 * or builds a small one from the account's default model, and then puts the id and a ready status
 * on whichever it got.
 */
#include "tools/fakebackend/demo/AIConnectionRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/ModelCatalogRoutes.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <optional>

namespace quorell::fake::demo {

namespace {

std::optional<QJsonObject> demoConnection(const DemoStore &store, const QString &accountId)
{
    // A negative index means that no account has this id, so it has to be ruled out before the
    // array is indexed.
    const qsizetype index = indexOfId(store.providerAccounts(), accountId);
    return index < 0 ? std::nullopt : std::optional<QJsonObject>(store.providerAccounts()[index].toObject());
}

Reply connectionNotFound()
{
    return detail(QStringLiteral("Provider account not found"), 404);
}

} // namespace

void serveAIConnectionRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/provider-accounts/{id}/initialization")
        .always(signedIn(store, [store](const Request &request) {
            const QString accountId = request.pathParams.value(QStringLiteral("id"));
            const std::optional<QJsonObject> account = demoConnection(*store, accountId);
            if (!account)
                return connectionNotFound();
            // Without a catalogue of its own a connection lists its default
            // model alone, and nothing when it has none (a server that runs
            // what it is set up for).
            const QString model = (*account)[QStringLiteral("default_model")].toString();
            // A default model "m1" gives model_metadata [{"id": "m1"}] and recommended_model "m1";
            // an empty one gives an empty list and no recommended_model key at all.
            QJsonObject status = demoModelCatalog(accountId).value_or(!model.isEmpty()
                    ? QJsonObject{{QStringLiteral("model_metadata"),
                                      QJsonArray{QJsonObject{{QStringLiteral("id"), model}}}},
                        {QStringLiteral("recommended_model"), model}}
                    : QJsonObject{{QStringLiteral("model_metadata"), QJsonArray{}}});
            // Inserted after the catalogue is chosen, so these two keys replace any of the same
            // name in it.
            status.insert(QStringLiteral("provider_account_id"), accountId);
            status.insert(QStringLiteral("status"), QStringLiteral("ready"));
            return Reply::json(status);
        }));
}

} // namespace quorell::fake::demo
