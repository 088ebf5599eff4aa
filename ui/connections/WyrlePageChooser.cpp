#include "ui/connections/WyrlePageChooser.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrlePageChooser::WyrlePageChooser(Inputs inputs, NotionPickerServices services, QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(inputs) Q_UNUSED(services)
    setObjectName(QStringLiteral("WyrlePageChooser"));
    setWindowTitle(QStringLiteral("Pages"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pages"), this));
}

WyrlePageChooser::~WyrlePageChooser() = default;

} // namespace quorell
