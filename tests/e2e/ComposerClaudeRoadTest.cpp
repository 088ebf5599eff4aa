/*
 * Rewrites the fake backend's answers so that two extra AI accounts look connected, then checks in
 * the running app that the composer's model menu lists them. The two account ids tie everything
 * together: the same ids go into the account lists, the default agent's role and the model
 * catalogues. Most routes keep the demo's answer and only have it edited on its way out, so the
 * rest of the demo data stays as it was. The routes are changed before the app launches, and the
 * menu is read from Qt's active popup once the key's models have arrived.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Route.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class ComposerClaudeRoad : public testing::TestWithParam<QSize>
{};

// These ids must stay above the account list built from them, because globals in one source file
// are initialized from top to bottom.
const QString claudeRoadMac = QStringLiteral("c1a0de00-0001-4c00-8000-000000000001");
const QString claudeRoadKey = QStringLiteral("c1a0de00-0002-4c00-8000-000000000002");

// The name fills both account_name and display_name, so a screen reading either one shows the same
// text.
QJsonObject claudeRoadAccount(const QString &id, const QString &provider, const QString &name)
{
    return QJsonObject{{QStringLiteral("id"), id},
        {QStringLiteral("user_id"), QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01")},
        {QStringLiteral("provider"), provider}, {QStringLiteral("account_name"), name},
        {QStringLiteral("display_name"), name}, {QStringLiteral("status"), QStringLiteral("healthy")},
        {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}}, {QStringLiteral("is_healthy"), true},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-08T09:00:00Z")}, {QStringLiteral("needs_key"), false}};
}

// The key before Claude on this computer: the composer reads the catalogues
// of the keys listed before the first connection to this computer.
const QJsonArray claudeRoadAccounts{claudeRoadAccount(claudeRoadKey, QStringLiteral("anthropic"),
                                        QStringLiteral("Work key")),
    claudeRoadAccount(claudeRoadMac, QStringLiteral("claude_agent"), QStringLiteral("This computer"))};

// The demo's own answer on the route, changed before it goes out.
void editDemoAnswer(fake::FakeBackend &backend, const QByteArray &method, const QByteArray &path,
    std::function<QJsonValue(QJsonValue answer, const fake::Request &request)> edit)
{
    // The demo's responder has to be taken off the route before the new one is set, since the new
    // one calls it. A responder can hold something other than a handler; get_if then gives null
    // and the assertion fails the test. That assertion returns from the function, which is why the
    // function returns void.
    fake::Route &route = backend.on(method, path);
    const std::optional<fake::Route::Responder> demo = route.takeResponder();
    const fake::Handler *answer = demo ? std::get_if<fake::Handler>(&*demo) : nullptr;
    ASSERT_TRUE(answer) << path.toStdString();
    // The handler is copied into the lambda because the pointer leads into a local optional that
    // is gone when this function returns, while the route answers requests long after.
    route.always([answer = *answer, edit](const fake::Request &request) {
        fake::Reply reply = answer(request);
        // An answer other than 200 goes out untouched, so the edits only ever see the body of a
        // successful answer.
        if (reply.status != 200)
            return reply;
        const QJsonDocument body = QJsonDocument::fromJson(reply.body());
        const QJsonValue edited = edit(body.isArray() ? QJsonValue(body.array()) : QJsonValue(body.object()), request);
        // The edit has to return an array or an object: any other value would go out as an empty
        // object.
        return edited.isArray() ? fake::Reply::json(edited.toArray()) : fake::Reply::json(edited.toObject());
    });
}

// The demo's default agent on Claude on this computer.
QJsonArray onClaudeAtHome(QJsonArray roles)
{
    for (QJsonValueRef value : roles) {
        QJsonObject role = value.toObject();
        if (role[QStringLiteral("is_default")].toBool()) {
            role.insert(QStringLiteral("provider"), QStringLiteral("claude_agent"));
            role.insert(QStringLiteral("provider_account_id"), claudeRoadMac);
            role.insert(QStringLiteral("model"), QStringLiteral("default"));
        }
        // toObject gave a copy, so the changed role must be written back through the reference, or
        // the array would keep the old one.
        value = role;
    }
    return roles;
}

// The demo person's AI connections with Claude on this computer and an
// Anthropic key beside them, both on in every wyrle, and Ombry running on
// Claude on this computer; the key's catalogue lists two models.
void serveClaudeConnections(fake::FakeBackend &backend)
{
    editDemoAnswer(backend, "GET", "/api/v1/provider-accounts", [](QJsonValue answer, const fake::Request &) {
        QJsonArray accounts = answer.toArray();
        for (const QJsonValue &account : claudeRoadAccounts)
            accounts.append(account);
        return QJsonValue(accounts);
    });
    // The accounts in a wyrle have a shorter form of their own, with the switch "on", so the
    // entries are built anew from the ids and names of the full accounts.
    editDemoAnswer(backend, "GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts",
        [](QJsonValue answer, const fake::Request &) {
            QJsonObject connections = answer.toObject();
            QJsonArray accounts = connections[QStringLiteral("accounts")].toArray();
            for (const QJsonValue &account : claudeRoadAccounts) {
                accounts.append(QJsonObject{{QStringLiteral("id"), account[QStringLiteral("id")]},
                    {QStringLiteral("provider"), account[QStringLiteral("provider")]},
                    {QStringLiteral("display_name"), account[QStringLiteral("display_name")]},
                    {QStringLiteral("status"), account[QStringLiteral("status")]}, {QStringLiteral("on"), true},
                    {QStringLiteral("agents"), QJsonArray()}});
            }
            // The accounts array is a copy as well: without this insert the answer would go out
            // with the demo's accounts alone.
            connections.insert(QStringLiteral("accounts"), accounts);
            return QJsonValue(connections);
        });
    editDemoAnswer(backend, "GET", "/api/v1/wyrles/{wyrle_id}/roles",
        [](QJsonValue answer, const fake::Request &) { return QJsonValue(onClaudeAtHome(answer.toArray())); });
    // The bootstrap carries roles and accounts too, so it gets the same changes as the separate
    // routes; otherwise the app would be told two different things. The roles are grouped by wyrle
    // id, and each group is edited in turn.
    editDemoAnswer(backend, "GET", "/api/v1/auth/workspace-bootstrap", [](QJsonValue answer, const fake::Request &) {
        QJsonObject bootstrap = answer.toObject();
        QJsonObject roles = bootstrap[QStringLiteral("roles_by_wyrle_id")].toObject();
        for (auto it = roles.begin(); it != roles.end(); ++it)
            it.value() = onClaudeAtHome(it.value().toArray());
        bootstrap.insert(QStringLiteral("roles_by_wyrle_id"), roles);
        QJsonArray accounts = bootstrap[QStringLiteral("provider_accounts")].toArray();
        for (const QJsonValue &account : claudeRoadAccounts)
            accounts.append(account);
        bootstrap.insert(QStringLiteral("provider_accounts"), accounts);
        return QJsonValue(bootstrap);
    });

    fake::Route &initialization = backend.on("GET", "/api/v1/provider-accounts/{id}/initialization");
    const std::optional<fake::Route::Responder> demoInitialization = initialization.takeResponder();
    const fake::Handler *demoStatus = demoInitialization ? std::get_if<fake::Handler>(&*demoInitialization) : nullptr;
    ASSERT_TRUE(demoStatus);
    // The two added accounts are answered here without asking the demo, and every other id still
    // gets the demo's own answer.
    initialization.always([demoStatus = *demoStatus](const fake::Request &request) {
        const QString id = request.pathParams.value(QStringLiteral("id"));
        if (id != claudeRoadKey && id != claudeRoadMac)
            return demoStatus(request);
        // The key gets two models and the account on this computer an empty list, both marked
        // ready and complete. A model name such as "Claude Opus 4" in the menu can therefore not
        // come from the catalogue of the account on this computer.
        const QJsonArray models = id == claudeRoadKey
            ? QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("claude-opus-4")},
                             {QStringLiteral("name"), QStringLiteral("Claude Opus 4")}},
                QJsonObject{{QStringLiteral("id"), QStringLiteral("claude-sonnet-4")},
                    {QStringLiteral("name"), QStringLiteral("Claude Sonnet 4")}}}
            : QJsonArray();
        return fake::Reply::json(QJsonObject{{QStringLiteral("provider_account_id"), id},
            {QStringLiteral("status"), QStringLiteral("ready")}, {QStringLiteral("model_metadata"), models},
            {QStringLiteral("model_catalog_complete"), true}});
    });
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/provider-accounts/{account_id}/claude-tools")
        .always(fake::Reply::json(
            QJsonObject{{QStringLiteral("folders"), QJsonArray()}, {QStringLiteral("dont_ask"), false}}));
}

// The texts of the open popup menu: its sections' and its items'.
QStringList claudeRoadMenuTexts()
{
    // With no popup open, or one that is not a menu, the cast gives null and the list stays empty,
    // so this can be polled while the menu is still opening.
    QStringList texts;
    if (const auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        for (const QAction *action : menu->actions())
            texts.append(action->text());
    }
    return texts;
}

// A person whose agent runs on Claude on this computer opens the planning
// thread: the composer's model menu offers the AI connections on in the
// wyrle, each with its models, the key's from its own catalogue.
TEST_P(ComposerClaudeRoad, TheComposersModelMenuOffersTheConnectionsOnHere)
{
    AppUnderTest app(GetParam(), QStringLiteral("composer-claude-road"));
    // This comes before the launch so that the app's very first requests already get the edited
    // answers.
    serveClaudeConnections(app.backend());
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("composer-claude-model")).isEmpty(); },
        QStringLiteral("the composer's model chip")));
    person.look(QStringLiteral("chips"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("composer-claude-model")));
    // Waiting for a model of the key, not just for an open menu, makes sure its catalogue is in
    // before the texts are read once below.
    ASSERT_TRUE(person.waitUntil([&] { return claudeRoadMenuTexts().contains(QStringLiteral("Claude Opus 4")); },
        QStringLiteral("the key's models in the menu")));
    const QStringList texts = claudeRoadMenuTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Your Claude subscription \u00B7 on your computer")))
        << texts.join(QStringLiteral(" | ")).toStdString();
    // The menu is expected to head the key's models with its kind, not with the account's name,
    // "Work key".
    EXPECT_TRUE(texts.contains(QStringLiteral("Anthropic API key")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Claude Sonnet 4")));
    person.look(QStringLiteral("model-menu"));
    person.press(Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ComposerClaudeRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
