#include "ui/assets/AssetActionButton.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetAction.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "viewmodels/assets/AssetLibraryPageModel.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

namespace quorell {

namespace {

constexpr qreal assetActionButtonRadius = 6;

} // namespace

AssetActionButton::AssetActionButton(const AssetAction &action, bool isProminent, bool isDisabled,
    std::function<void()> perform, QWidget *parent)
    : QAbstractButton(parent)
    , m_action(action)
    , m_isProminent(isProminent)
    , m_isDisabled(isDisabled)
    , m_perform(std::move(perform))
{
    setObjectName(QStringLiteral("AssetActionButton"));
    setText(action.title());
    setEnabled(!isDisabled);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_perform)
            m_perform();
    });
}

void AssetActionButton::setDisabledAction(bool isDisabled)
{
    m_isDisabled = isDisabled;
    setEnabled(!isDisabled);
}

QSize AssetActionButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 24, metrics.height() + 10};
}

QSize AssetActionButton::minimumSizeHint() const
{
    return sizeHint();
}

void AssetActionButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(stoneColor(StoneColor::text, *this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void AssetActionButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
}

QPushButton *assetActionButton(AssetLibraryPageModel &page, const AssetAction &action, const Asset &asset,
    QWidget *parent)
{
    QPushButton *button = action.kind == AssetAction::Kind::deleteProposal ? new DestructiveButton(action.title(), assetActionButtonRadius, parent)
                                                                           : new QPushButton(action.title(), parent);
    button->setObjectName(QStringLiteral("asset-action-") + action.id());
    const QString symbol = action.systemImage();
    if (hasSymbol(symbol))
        button->setIcon(symbolIcon(symbol, stoneColor(StoneColor::text, *button)));
    QObject::connect(button, &QPushButton::clicked, button, [page = QPointer(&page), action, asset] {
        if (page)
            page->startAssetAction(action, asset);
    });
    return button;
}

} // namespace quorell
