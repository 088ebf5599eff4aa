#pragma once

#include <QtCore/QString>

class QLocale;
class QTimeZone;

namespace quorell {

struct ProviderAccount;

// The fixed texts of the edit sheet, each decided from the provider (any
// case) and what the sheet knows of the account.
namespace editProviderKey {

// The sheet's title; a provider it does not know reads as stored.
QString title(const QString &provider);

// Scopes, last check and quota hint of the account, joined with " · ";
// empty when it has none of them.
QString statusFooter(const ProviderAccount &account, const QLocale &locale, const QTimeZone &zone);

// What the credentials section holds.
enum class Credential { microsoftSignIn, serviceAccountJSON, accessKeyPair, apiKey };
Credential credential(const QString &provider, bool usesAzureEntra);

// The prompt of every empty credential field: stored secrets never come back.
QString credentialPrompt(bool needsKey);
// The footer of the credentials section.
QString replacementNote(const QString &provider, bool usesAzureEntra, bool needsKey);

// The texts of the switch to `target` ("hermes" or "openai_compatible").
struct ServerTypeSwitchTexts
{
    QString button;
    QString footer;
    QString confirmationTitle;
    QString confirmationMessage;
    QString resultTitle;
};
ServerTypeSwitchTexts serverTypeSwitchTexts(const QString &target);

} // namespace editProviderKey

} // namespace quorell
