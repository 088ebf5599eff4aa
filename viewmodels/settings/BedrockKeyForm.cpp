/*
 * Passes each change of the Bedrock keys and region through the owning form's notifier together
 * with its field tag, and takes the region over from a stored account.
 */
#include "viewmodels/settings/BedrockKeyForm.h"

#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <utility>

namespace quorell {

using BedrockKeyFormField = ProviderKeyFormViewModel::Field;

BedrockKeyForm::BedrockKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

// Takes over the region only; the two keys keep their current values. An account whose region text
// is empty gets "us-east-1".
void BedrockKeyForm::fill(const ProviderAccount &account)
{
    const QString region = configText(account.accountConfig, QStringLiteral("region"));
    setBedrockRegion(region.isEmpty() ? QString::fromLatin1(defaultBedrockRegion) : region);
}

void BedrockKeyForm::setBedrockAccessKey(QString value)
{
    m_form.m_notifier.assign(m_bedrockAccessKey, std::move(value), BedrockKeyFormField::bedrockAccessKey);
}

void BedrockKeyForm::setBedrockSecretKey(QString value)
{
    m_form.m_notifier.assign(m_bedrockSecretKey, std::move(value), BedrockKeyFormField::bedrockSecretKey);
}

void BedrockKeyForm::setBedrockRegion(QString value)
{
    m_form.m_notifier.assign(m_bedrockRegion, std::move(value), BedrockKeyFormField::bedrockRegion);
}

} // namespace quorell
