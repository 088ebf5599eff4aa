/*
 * Holds the Vertex fields of the AI connection form and announces their changes through that
 * form's notifier, so it must not outlive the form it refers to.
 */
#include "viewmodels/settings/VertexKeyForm.h"

#include "models/workspace/AccountConfigText.h"
#include "models/workspace/ProviderAccount.h"
#include "viewmodels/settings/ProviderKeyFormViewModel.h"

#include <utility>

namespace quorell {

using VertexKeyFormField = ProviderKeyFormViewModel::Field;

VertexKeyForm::VertexKeyForm(ProviderKeyFormViewModel &form)
    : m_form(form)
{
}

void VertexKeyForm::fill(const ProviderAccount &account)
{
    // Goes through the setters so the form hears of each change. The credentials JSON is left
    // untouched, so text already entered there stays.
    setVertexProjectId(configText(account.accountConfig, QStringLiteral("project_id")));
    const QString location = configText(account.accountConfig, QStringLiteral("location"));
    // An account with no stored location shows "us-central1" and not an empty field.
    setVertexLocation(location.isEmpty() ? QString::fromLatin1(defaultVertexLocation) : location);
}

void VertexKeyForm::setVertexProjectId(QString value)
{
    m_form.m_notifier.assign(m_vertexProjectId, std::move(value), VertexKeyFormField::vertexProjectId);
}

void VertexKeyForm::setVertexLocation(QString value)
{
    m_form.m_notifier.assign(m_vertexLocation, std::move(value), VertexKeyFormField::vertexLocation);
}

void VertexKeyForm::setVertexServiceAccountJSON(QString value)
{
    m_form.m_notifier.assign(m_vertexServiceAccountJSON, std::move(value),
        VertexKeyFormField::vertexServiceAccountJSON);
}

} // namespace quorell
