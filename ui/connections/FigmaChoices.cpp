#include "ui/connections/FigmaChoices.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

FigmaChoices::FigmaChoices(Inputs inputs, WyrleConnectedAppsModel &model, Services services, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FigmaChoices"));
    setWindowTitle(QStringLiteral("Figma"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Figma"), this));
}

FigmaChoices::~FigmaChoices() = default;

} // namespace quorell
