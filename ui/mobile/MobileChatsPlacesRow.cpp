#include "ui/mobile/MobileChatsPlacesRow.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/design/FlowLayout.h"
#include "ui/design/PlainTextButton.h"
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include <QtCore/QPointer>

#include <functional>

namespace quorell {

MobileChatsPlacesRow::MobileChatsPlacesRow(MobileChatsRootModel &model, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MobileChatsPlacesRow"));
    auto *layout = new FlowLayout(2, this);
    layout->setContentsMargins(16, 0, 16, 0);
    const QPointer<MobileChatsRootModel> owner(&model);
    const auto add = [this, layout](const QString &title, const QString &symbol, std::function<void()> open) {
        auto *button = new PlainTextButton(title,
            {.ink = StoneColor::text, .symbol = symbol, .symbolSide = 14, .spacing = 6, .fill = StoneColor::surface,
                .cornerRadius = 14, .padding = QMargins(12, 6, 12, 6)},
            this);
        connect(button, &QAbstractButton::clicked, this, std::move(open));
        layout->addWidget(button);
    };
    const auto place = [owner](MobileWyrlePlace page, AnalyticsSurface surface) {
        return [owner, page, surface] {
            if (owner)
                owner->openPlace(page, surface, AnalyticsEntryPoint::placesRow);
        };
    };
    add(QStringLiteral("Tasks"), QStringLiteral("checklist"), place(MobileWyrlePlace::tasks, AnalyticsSurface::tasks));
    add(QStringLiteral("People"), QStringLiteral("person.2"), place(MobileWyrlePlace::people, AnalyticsSurface::people));
    add(QStringLiteral("Assets"), QStringLiteral("folder"), place(MobileWyrlePlace::assets, AnalyticsSurface::assets));
    add(QStringLiteral("Connections"), QStringLiteral("puzzlepiece.extension"),
        place(MobileWyrlePlace::connectedApps, AnalyticsSurface::connections));
    add(QStringLiteral("Automations"), QStringLiteral("clock"),
        place(MobileWyrlePlace::automations, AnalyticsSurface::automations));
    add(QStringLiteral("Memory"), QStringLiteral("brain.head.profile"), [owner] {
        if (owner)
            owner->openMemoryFromPlacesRow();
    });
}

} // namespace quorell
