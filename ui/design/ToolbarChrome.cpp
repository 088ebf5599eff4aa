/*
 * Builds a fixed-height bar with three item rows and a hairline below it, and paints the
 * background behind both. The constructor nests the rows in one horizontal layout, addItem picks a
 * row by placement, and addTitle goes through addItem as well. The rows start empty and are filled
 * by the screen that owns the bar.
 */
#include "ui/design/ToolbarChrome.h"

#include "ui/design/StoneHairline.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

namespace {

constexpr int kToolbarBarHeight = 44;
constexpr int kToolbarSideMargin = 12;
constexpr int kToolbarItemSpacing = 6;

QHBoxLayout *toolbarItemRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kToolbarItemSpacing);
    return row;
}

} // namespace

ToolbarChrome::ToolbarChrome(QWidget *parent)
    : QWidget(parent)
    , m_leading(toolbarItemRow())
    , m_principal(toolbarItemRow())
    , m_trailing(toolbarItemRow())
    , m_hairline(new StoneHairline(this))
{
    setObjectName(QStringLiteral("ToolbarChrome"));
    // The height is fixed at the layout's hint, 44 pixels plus the hairline, so spare vertical
    // space goes to the content below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(kToolbarSideMargin, 0, kToolbarSideMargin, 0);
    bar->setSpacing(kToolbarItemSpacing);
    bar->addLayout(m_leading);
    // This stretch and its twin after the principal row share the free width equally, which puts
    // that row in the middle when the leading and trailing rows are equally wide.
    bar->addStretch(1);
    bar->addLayout(m_principal);
    bar->addStretch(1);
    bar->addLayout(m_trailing);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *barHost = new QWidget(this);
    barHost->setFixedHeight(kToolbarBarHeight);
    // The rows came without a parent; setting the layout gives them to barHost, so items added
    // later become children of barHost, not of the chrome itself.
    barHost->setLayout(bar);
    column->addWidget(barHost);
    column->addWidget(m_hairline);
}

void ToolbarChrome::addItem(QWidget *item, ToolbarPlacement placement)
{
    // There is no default case: a new placement needs its own case here, or its item would land in
    // no row.
    switch (placement) {
    case ToolbarPlacement::navigation:
        m_leading->addWidget(item);
        return;
    case ToolbarPlacement::principal:
        m_principal->addWidget(item);
        return;
    case ToolbarPlacement::cancellationAction:
    case ToolbarPlacement::confirmationAction:
    case ToolbarPlacement::primaryAction:
        m_trailing->addWidget(item);
        return;
    }
}

QLabel *ToolbarChrome::addTitle(const QString &title)
{
    auto *label = new QLabel(title, this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(appHeadline(this));
    addItem(label, ToolbarPlacement::principal);
    return label;
}

void ToolbarChrome::setContrast(ColorContrast contrast)
{
    m_hairline->setContrast(contrast);
}

void ToolbarChrome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), stoneColor(StoneColor::selection, *this));
}

} // namespace quorell
