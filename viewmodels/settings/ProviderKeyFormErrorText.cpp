// The one rule that turns a failure of the AI connection form into the text
// it shows, and the typed secrets that rule keeps off the screen.
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include "api/client/APIError.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "viewmodels/settings/BedrockKeyForm.h"
#include "viewmodels/settings/VertexKeyForm.h"

#include <utility>

namespace quorell {

std::optional<QString> ProviderKeyFormViewModel::badRequestMessage(const std::exception_ptr &error)
{
    return readError<std::optional<QString>>(
        error,
        [](const Error &e) -> std::optional<QString> {
            const auto *api = dynamic_cast<const APIError *>(&e);
            const auto *http = api ? api->caseAs<apierror::HTTPError>() : nullptr;
            if (http && http->statusCode == 400 && http->message && !http->message->isEmpty())
                return http->message;
            return std::nullopt;
        },
        std::nullopt);
}

QStringList ProviderKeyFormViewModel::redactionSecrets() const
{
    QStringList typed{m_apiKey};
    if (m_vertex)
        typed.append(m_vertex->vertexServiceAccountJSON());
    if (m_bedrock)
        typed << m_bedrock->bedrockAccessKey() << m_bedrock->bedrockSecretKey();
    QStringList secrets;
    for (const QString &field : typed) {
        const QString secret = text::trimWhitespaceAndNewlines(field);
        // Shorter texts would blot out ordinary words of the message.
        if (secret.size() >= 3)
            secrets.append(secret);
    }
    return secrets;
}

QString ProviderKeyFormViewModel::userFacingErrorText(const std::exception_ptr &error) const
{
    QString text = quorell::errorMessage(error);
    // A compatible server's own words on a refused request are the most
    // useful thing to show; other providers' 400 bodies are not for people.
    if (provider() == QLatin1String("openai_compatible")) {
        if (std::optional<QString> serverMessage = badRequestMessage(error))
            text = std::move(*serverMessage);
    }
    return redacted(std::move(text));
}

QString ProviderKeyFormViewModel::redacted(QString text) const
{
    for (const QString &secret : redactionSecrets())
        text.replace(secret, QStringLiteral("[redacted]"));
    return text;
}

} // namespace quorell
