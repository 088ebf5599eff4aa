#pragma once

#include <QtCore/QString>

namespace quorell {

class ProviderKeyFormViewModel;
struct ProviderAccount;

// The Google Vertex AI part of the AI connection form: the project, the
// location and the credentials JSON. Its fields are told through the form's
// changed(Field). Lives inside its form; main thread only.
class VertexKeyForm final
{
public:
    static constexpr auto defaultVertexLocation = "us-central1";

    explicit VertexKeyForm(ProviderKeyFormViewModel &form);

    const QString &vertexProjectId() const { return m_vertexProjectId; }
    void setVertexProjectId(QString projectId);
    const QString &vertexLocation() const { return m_vertexLocation; }
    void setVertexLocation(QString location);
    // SECRET: a service account or application-default-credentials JSON.
    const QString &vertexServiceAccountJSON() const { return m_vertexServiceAccountJSON; }
    void setVertexServiceAccountJSON(QString json);

private:
    friend class ProviderKeyFormViewModel;

    void fill(const ProviderAccount &account);

    ProviderKeyFormViewModel &m_form;
    QString m_vertexProjectId;
    QString m_vertexLocation = QString::fromLatin1(defaultVertexLocation);
    QString m_vertexServiceAccountJSON;
};

} // namespace quorell
