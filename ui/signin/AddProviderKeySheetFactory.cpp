/*
 * Gives back a maker that builds a plain widget with a title at the top, free space below it and,
 * on request, one link button. Each argument is also stored on the widget as a dynamic property,
 * so code that holds only the QWidget can read back what it was made with. The only callback a
 * control here runs is onSetUpLater.
 */
#include "ui/signin/AddProviderKeySheetFactory.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/Typography.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtCore/QVariant>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

MakeAddProviderKeySheet addProviderKeySheetPlaceholder()
{
    return [](AddProviderKeySheetArguments arguments, QWidget *parent) {
        auto *sheet = new QWidget(parent);
        sheet->setObjectName(QStringLiteral("AddProviderKeySheet"));
        // A missing provider and an empty one read back alike, as an empty string.
        sheet->setProperty("initialProvider", arguments.initialProvider.value_or(QString()));
        sheet->setProperty("introducesConnecting", arguments.introducesConnecting);
        // Whoever reads such a property must ask for exactly the same std::function type. A
        // callback that was not given is stored too, as an empty function.
        sheet->setProperty("onComplete", QVariant::fromValue(arguments.onComplete));
        sheet->setProperty("onProviderKeyAdded", QVariant::fromValue(arguments.onProviderKeyAdded));
        sheet->setProperty("onAccountCreated", QVariant::fromValue(arguments.onAccountCreated));
        sheet->setProperty("onSetUpLater", QVariant::fromValue(arguments.onSetUpLater));

        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(24, 48, 24, 24);
        layout->setSpacing(16);
        QLabel *title = timelineRowLabel(appTitle2Medium(sheet), StoneColor::text, sheet);
        title->setText(QStringLiteral("Connect an AI"));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        layout->addWidget(title);
        layout->addStretch(1);
        // An empty function tests false and gets no button; calling it would throw.
        if (arguments.onSetUpLater) {
            PlainTextButtonLook look;
            look.ink = StoneColor::accent;
            auto *later = new PlainTextButton(QStringLiteral("Set Up Later"), look, sheet);
            later->setObjectName(QStringLiteral("addProviderKeySetUpLater"));
            later->setFont(appBody(sheet));
            // The lambda owns a copy of the callback, because the arguments end with this call
            // while the button lives on.
            QObject::connect(later, &QAbstractButton::clicked, sheet, [later = arguments.onSetUpLater] { later(); });
            layout->addWidget(later, 0, Qt::AlignHCenter);
        }
        return sheet;
    };
}

} // namespace quorell
