#include "ui/assets/AssetDetailListRow.h"

#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetDetailListRow::AssetDetailListRow(const QString &primary, const QStringList &secondary, QWidget *parent)
    : QWidget(parent)
    , m_primary(screenLabel(primary, appBody(parent), StoneColor::text, Qt::AlignLeft, this))
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_primary);
    for (const QString &line : secondary)
        lines->addWidget(screenLabel(line, appFootnote(parent), StoneColor::textTertiary, Qt::AlignLeft, this));
    m_layout->addLayout(lines, 1);
    // Twelve pixels between the lines and the controls, whether or not there are any.
    m_layout->addSpacing(12);
}

void AssetDetailListRow::addTrailing(QWidget *control)
{
    m_layout->addWidget(control, 0, Qt::AlignVCenter);
}

QString AssetDetailListRow::primaryText() const
{
    return m_primary->text();
}

} // namespace quorell
