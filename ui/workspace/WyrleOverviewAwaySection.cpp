/*
 * Turns the model's away entries into row widgets, and the same entries into a flat list of
 * strings drawn from those rows' values. Both functions ask awayRow() for an entry's values, so a
 * caller can compare two lists to decide whether to build the rows again.
 */
#include "ui/workspace/WyrleOverviewAwaySection.h"

#include "ui/workspace/OverviewRenewRow.h"
#include "ui/workspace/OverviewRow.h"
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLayout>

namespace quorell {

void addOverviewAwayRows(QWidget &section, WyrleOverviewModel &model, const Clock &clock, const QLocale &locale,
    const QTimeZone &zone)
{
    // A click handler keeps this guarded pointer and its own copy of the entry: once the model is
    // gone the pointer reads null and the click does nothing.
    const QPointer<WyrleOverviewModel> owner(&model);
    for (const WyrleOverviewAwayEntry &entry : model.awayEntries()) {
        const WyrleOverviewAwayRow row = model.awayRow(entry, locale, zone);
        const auto act = [owner, entry] {
            if (owner)
                owner->activateAwayEntry(entry);
        };
        QWidget *widget = nullptr;
        if (row.isRenewRow) {
            auto *renew = new OverviewRenewRow(clock,
                {.title = row.title,
                    .trailing = row.trailing,
                    .isRenewing = row.isRenewing,
                    .renewFailed = row.renewFailed},
                &section);
            QObject::connect(renew, &OverviewRenewRow::renewRequested, renew, act);
            widget = renew;
        } else {
            auto *button = new OverviewRow(clock,
                {.glyph = row.glyph,
                    .showsTriangle = row.showsTriangle,
                    .title = row.title,
                    .trailing = row.trailing,
                    .detail = row.detail,
                    .detailActivity = row.detailActivity},
                &section);
            QObject::connect(button, &QAbstractButton::clicked, button, act);
            widget = button;
        }
        // A row built again for the same entry gets the same name, so focus can pass from the old
        // row to the new one.
        widget->setObjectName(QStringLiteral("overview-away-") + entry.id);
        section.layout()->addWidget(widget);
    }
}

QStringList overviewAwayRowsShown(const WyrleOverviewModel &model, const QLocale &locale, const QTimeZone &zone)
{
    QStringList shown;
    for (const WyrleOverviewAwayEntry &entry : model.awayEntries()) {
        const WyrleOverviewAwayRow row = model.awayRow(entry, locale, zone);
        // An entry adds six strings. The last packs two flags: renewing alone gives 1, failed
        // alone 2, both 3, neither 0. An absent trailing text or detail reads the same as an empty
        // one.
        shown << entry.id << row.title << row.trailing.value_or(QString()) << row.detail.value_or(QString())
              << (row.glyph ? QString::number(int(row.glyph->kind)) : QString())
              << QString::number(int(row.isRenewing) | int(row.renewFailed) << 1);
    }
    return shown;
}

} // namespace quorell
