#include "ui/composer/ClaudeUsageNow.h"

#include "viewmodels/composer/ComposerInputs.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

ClaudeUsageNow::ClaudeUsageNow(Content content, QWidget *parent) : QWidget(parent), m_content(std::move(content))
{
    setObjectName(QStringLiteral("ClaudeUsageNow"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

ClaudeUsageNow::~ClaudeUsageNow() = default;

void ClaudeUsageNow::setUsage(const ClaudeUsage &usage)
{
    delete m_shown;
    m_shown = m_content ? m_content(usage, this) : nullptr;
    if (m_shown)
        layout()->addWidget(m_shown);
}

} // namespace quorell
