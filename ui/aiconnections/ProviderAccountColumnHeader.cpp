/*
 * Builds a strip of two small titles in secondary ink once, in the constructor, and needs no later
 * update. The first title stretches, the second takes the width of the row's "Used in" column, and
 * blank room at the end stands for the row's last two columns.
 */
#include "ui/aiconnections/ProviderAccountColumnHeader.h"

#include "ui/aiconnections/ProviderAccountRow.h"
#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StatusDot.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace quorell {

ProviderAccountColumnHeader::ProviderAccountColumnHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProviderAccountColumnHeader"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(12);
    const auto title = [this](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(appFootnote(this));
        inkWithStone(*label, StoneColor::textSecondary);
        return label;
    };
    layout->addWidget(title(tr("AI connection")), 1);
    QLabel *usedIn = title(tr("Used in"));
    usedIn->setFixedWidth(ProviderAccountRow::usedInWidth);
    layout->addWidget(usedIn);
    // Under a row's status dot and its Test button, as wide as they are.
    const QPushButton test(ProviderAccountRow::tr("Test"));
    // A spacer gets no layout spacing of its own, so both gaps, before the dot and before the
    // button, are counted here: 2 * 12 = 24, plus the two widths.
    layout->addSpacing(2 * layout->spacing() + StatusDot::diameter + test.sizeHint().width());
    hideFromAccessibility(*this);
}

} // namespace quorell
