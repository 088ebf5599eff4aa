#pragma once

#include <QtCore/QString>

namespace quorell {

class ProviderKeyFormViewModel;
struct ProviderAccount;

// The Amazon Bedrock part of the AI connection form: the AWS key pair and
// the region. Its fields are told through the form's changed(Field). Lives
// inside its form; main thread only.
class BedrockKeyForm final
{
public:
    static constexpr auto defaultBedrockRegion = "us-east-1";

    explicit BedrockKeyForm(ProviderKeyFormViewModel &form);

    // SECRET: both AWS keys.
    const QString &bedrockAccessKey() const { return m_bedrockAccessKey; }
    void setBedrockAccessKey(QString key);
    const QString &bedrockSecretKey() const { return m_bedrockSecretKey; }
    void setBedrockSecretKey(QString key);
    const QString &bedrockRegion() const { return m_bedrockRegion; }
    void setBedrockRegion(QString region);

private:
    friend class ProviderKeyFormViewModel;

    void fill(const ProviderAccount &account);

    ProviderKeyFormViewModel &m_form;
    QString m_bedrockAccessKey;
    QString m_bedrockSecretKey;
    QString m_bedrockRegion = QString::fromLatin1(defaultBedrockRegion);
};

} // namespace quorell
