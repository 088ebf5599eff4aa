#include "viewmodels/aiconnections/ProviderAccountRowText.h"

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/connections/ConnectionUsageTexts.h"
#include "viewmodels/settings/AIConnectionUseText.h"
#include "viewmodels/settings/ProviderKeysViewModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>

namespace quorell::ProviderAccountRowText {

namespace {

QString rowTr(const char *text)
{
    return QCoreApplication::translate("ProviderAccountRow", text);
}

} // namespace

QString providerName(const QString &provider)
{
    static const QHash<QString, const char *> names{
        {QStringLiteral("openai"), "OpenAI"},
        {QStringLiteral("codex"), "OpenAI Codex"},
        {QStringLiteral("google"), "Google AI"},
        {QStringLiteral("anthropic"), "Anthropic"},
        {QStringLiteral("mistral"), "Mistral AI"},
        {QStringLiteral("openrouter"), "OpenRouter"},
        {QStringLiteral("azure_openai"), "Azure OpenAI"},
        {QStringLiteral("vertex"), "Vertex AI"},
        {QStringLiteral("bedrock"), "Amazon Bedrock"},
        {QStringLiteral("cohere"), "Cohere"},
        {QStringLiteral("openclaw"), "OpenClaw"},
        {QStringLiteral("hermes"), "Hermes"},
        {QStringLiteral("openai_compatible"), "OpenAI-compatible server"},
        {QStringLiteral("claude_agent"), "Claude · on your computer"},
    };
    const auto found = names.constFind(provider.toLower());
    return found == names.constEnd() ? provider : QString::fromUtf8(*found);
}

QString subtitle(const ProviderAccount &account)
{
    const QString name = providerName(account.provider);
    if (opensClaudeSheet(account) || !account.defaultModel)
        return name;
    return name + QStringLiteral(" · ") + *account.defaultModel;
}

std::optional<QString> usedInColumn(const std::optional<QStringList> &usedIn, const QList<Wyrle> &orderedWyrles)
{
    const std::optional<QStringList> names = AIConnectionUseText::turnedOnIn(usedIn, orderedWyrles);
    if (!names)
        return std::nullopt;
    if (names->isEmpty())
        return rowTr("Not used in any wyrle");
    return joinNamesWithAnd(*names);
}

bool opensClaudeSheet(const ProviderAccount &account)
{
    return account.provider.toLower() == QLatin1String("claude_agent");
}

QString deleteTitle(const PendingAccountDelete &pending)
{
    return rowTr("Delete %1?").arg(pending.account.displayName);
}

QString deleteMessage(const PendingAccountDelete &pending)
{
    QString message =
        AIConnectionUseText::deleteMessage(pending.account.displayName, pending.turnedOnIn, pending.agents);
    if (pending.account.provider.toLower() == QLatin1String("openrouter"))
        message += rowTr(" Quorell deletes its copy of the key; the key stays active in your OpenRouter account "
                         "until you delete it there.");
    return message;
}

} // namespace quorell::ProviderAccountRowText
