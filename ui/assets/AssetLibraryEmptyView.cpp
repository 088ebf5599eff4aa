/*
 * Lays out one centred column of symbol, texts and button, and refills it for each new content.
 * The widgets are made once, except the symbol, which is replaced when its name changes; the
 * optional parts are hidden when the content lacks them. A click on the button is passed on as
 * actionTriggered, and the owner decides what it does.
 */
#include "ui/assets/AssetLibraryEmptyView.h"

#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int assetEmptySymbolSide = 40;
constexpr int assetEmptyTextWidth = 360;

} // namespace

AssetLibraryEmptyView::AssetLibraryEmptyView(QWidget *parent)
    : QWidget(parent)
    , m_symbolSlot(new QWidget(this))
    , m_title(timelineRowLabel(appTitle3(parent), StoneColor::text, this))
    , m_description(timelineRowLabel(appSubheadline(parent), StoneColor::textTertiary, this))
    , m_action(new SecondaryButton(QString(), 6, this))
{
    m_title->setFont(appFont(parent, TextStyle::title3, FontWeight::semibold));
    // The texts wrap inside a column of their own, so that their height
    // follows the width they wrap at.
    auto *texts = new QWidget(this);
    // Together with the side margins of 24 the view needs at least 408 across (24 + 360 + 24).
    texts->setFixedWidth(assetEmptyTextWidth);
    auto *textLayout = new QVBoxLayout(texts);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->setSpacing(6);
    for (QLabel *label : {m_title, m_description}) {
        // The labels were created as children of the view, before this column existed, and move
        // into it here.
        label->setParent(texts);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        textLayout->addWidget(label);
    }
    m_symbolSlot->setFixedSize(assetEmptySymbolSide, assetEmptySymbolSide);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(8);
    layout->addStretch(1);
    layout->addWidget(m_symbolSlot, 0, Qt::AlignHCenter);
    // Centred by stretches, not an alignment: an aligned item would get the
    // height of its widest line and cut the wrapped ones.
    auto *textRow = new QHBoxLayout;
    textRow->addStretch(1);
    textRow->addWidget(texts);
    textRow->addStretch(1);
    layout->addLayout(textRow);
    layout->addSpacing(4);
    layout->addWidget(m_action, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(m_action, &QAbstractButton::clicked, this, &AssetLibraryEmptyView::actionTriggered);
}

// Only fills in the content and does not make the view itself visible; the caller does that with
// the inherited show().
void AssetLibraryEmptyView::show(const Content &content)
{
    // Texts may change under the same symbol without building its label again. On the first call
    // m_symbol is still null, and deleting null does nothing.
    if (content.symbol != m_symbolName) {
        delete m_symbol;
        m_symbol = symbolLabel(content.symbol, assetEmptySymbolSide, StoneColor::textTertiary, m_symbolSlot);
        m_symbol->setGeometry(0, 0, assetEmptySymbolSide, assetEmptySymbolSide);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        m_symbol->show();
        m_symbolName = content.symbol;
    }
    m_title->setText(content.title);
    m_description->setText(content.description.value_or(QString()));
    // Hidden rather than left blank, so the layout gives an absent description no room.
    m_description->setVisible(content.description.has_value());
    m_action->setText(content.actionTitle.value_or(QString()));
    m_action->setVisible(content.actionTitle.has_value());
}

} // namespace quorell
