/*
 * Serves a demo account's model list out of the fixture demo/model_catalogs.json, which maps
 * account ids to catalogues. demoModelCatalog looks the account up and builds the full catalogue;
 * the refresh route checks the account against the store, calls it and cuts each model down to its
 * id and name.
 */
#include "tools/fakebackend/demo/ModelCatalogRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell::fake::demo {

std::optional<QJsonObject> demoModelCatalog(const QString &accountId)
{
    const QJsonObject catalogs = fixture(QStringLiteral("demo/model_catalogs.json")).object();
    const QJsonValue catalog = catalogs.value(accountId);
    // An id the fixture doesn't hold gives an undefined value, which is no object, so it ends here
    // too.
    if (!catalog.isObject())
        return std::nullopt;
    return QJsonObject{{QStringLiteral("model_metadata"), catalog[QStringLiteral("models")]},
        {QStringLiteral("model_catalog_complete"), true},
        {QStringLiteral("recommended_model"), catalog[QStringLiteral("recommended_model")]}};
}

void serveModelCatalogRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("POST", "/api/v1/provider-accounts/{id}/refresh")
        .always(signedIn(store, [store](const Request &request) {
            const QString accountId = request.pathParams.value(QStringLiteral("id"));
            if (indexOfId(store->providerAccounts(), accountId) < 0)
                return detail(QStringLiteral("Provider account not found"), 404);
            // A known account without a catalogue is no error: the list stays empty and the status
            // is still "ready".
            QJsonArray models;
            if (const std::optional<QJsonObject> catalog = demoModelCatalog(accountId)) {
                for (const QJsonValue &model : (*catalog)[QStringLiteral("model_metadata")].toArray()) {
                    models.append(QJsonObject{{QStringLiteral("id"), model[QStringLiteral("id")]},
                        {QStringLiteral("name"), model[QStringLiteral("name")]}});
                }
            }
            return Reply::json(
                QJsonObject{{QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("models"), models}});
        }));
}

} // namespace quorell::fake::demo
