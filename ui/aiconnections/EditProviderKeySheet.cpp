#include "ui/aiconnections/EditProviderKeySheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

EditProviderKeySheet::EditProviderKeySheet(ProviderAccount account, std::function<void()> onComplete,
    EditProviderKeySheetServices services, QWidget *parent)
    : QDialog(parent)
    , m_account(std::move(account))
    , m_onComplete(std::move(onComplete))
{
    Q_UNUSED(services);
    setObjectName(QStringLiteral("EditProviderKeySheet"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(m_account.displayName, this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

EditProviderKeySheet::~EditProviderKeySheet() = default;

} // namespace quorell
