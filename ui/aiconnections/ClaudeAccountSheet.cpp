#include "ui/aiconnections/ClaudeAccountSheet.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

ClaudeAccountSheet::ClaudeAccountSheet(ProviderAccount account, ClaudeAccountSheetServices services, QWidget *parent)
    : QDialog(parent)
    , m_account(std::move(account))
{
    Q_UNUSED(services);
    setObjectName(QStringLiteral("ClaudeAccountSheet"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(QStringLiteral("Claude"), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

ClaudeAccountSheet::~ClaudeAccountSheet() = default;

} // namespace quorell
