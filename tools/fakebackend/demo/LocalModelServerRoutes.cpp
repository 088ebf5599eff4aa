/*
 * Registers one route whose fixed reply, built once at registration, lists two demo model entries.
 */
#include "tools/fakebackend/demo/LocalModelServerRoutes.h"

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void serveLocalModelServerRoutes(FakeBackend &backend)
{
    QJsonArray models;
    for (const char *id : {"demo-llama-3.1-8b-instruct", "demo-qwen2.5-coder-7b"})
        models.append(QJsonObject{
            {QStringLiteral("id"), QString::fromLatin1(id)},
            {QStringLiteral("object"), QStringLiteral("model")},
            {QStringLiteral("owned_by"), QStringLiteral("demo")},
        });
    // The entries sit under "data" in an object marked "list", where an OpenAI-style client looks
    // for the ids.
    backend.on("GET", "/v1/models")
        .always(Reply::json(
            QJsonObject{{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), models}}));
}

} // namespace quorell::fake::demo
