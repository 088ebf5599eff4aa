#include "ui/aiconnections/RunningOnThisMacSection.h"

#include "viewmodels/aiconnections/LocalDetectionModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

RunningOnThisMacSection::RunningOnThisMacSection(LocalDetectionModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("RunningOnThisMacSection"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("Running on this computer"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label);
}

} // namespace quorell
