#pragma once

#include "ui/design/AgentFace.h"

#include <QtWidgets/QAbstractButton>

namespace quorell {

// The name row's icon button: the agent's face at 64 pixels over "Change".
class AgentIconButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit AgentIconButton(QWidget *parent = nullptr);

    // The face drawn and the accessibility value ("cpu on Sand").
    void setLook(const AgentFaceLook &look, const QString &accessibleValue);
    const AgentFaceLook &look() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentFace *m_face;
};

} // namespace quorell
