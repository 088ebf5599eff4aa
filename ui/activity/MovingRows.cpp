/*
 * Builds or refreshes the row of a moving turn: a button holding a card with a status ring, plus a
 * stop button. movingRowParts takes a reused widget apart; if a part is missing, makeMovingRow
 * builds a new row and leaves the old widget to the caller. New and reused rows then go through
 * the same updates, so whatever depends on the turn belongs after the building step.
 */
#include "ui/activity/ActivityRows.h"

#include "models/activity/ActivityTurn.h"
#include "ui/activity/ActivityCard.h"
#include "ui/activity/ActivityRowButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/sidebar/StatusRing.h"
#include "viewmodels/activity/ActivityPageModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>

namespace quorell {

namespace {

// The parts of a moving row its next redraw updates.
struct MovingRowParts
{
    ActivityRowButton *row = nullptr;
    ActivityCard *card = nullptr;
    StatusRing *ring = nullptr;
    SecondaryButton *stop = nullptr;
};

// All or nothing: null, another kind of widget or a row lacking one part gives empty parts, so
// testing row alone is enough to know that the others are there.
MovingRowParts movingRowParts(QWidget *reused)
{
    MovingRowParts parts;
    parts.row = qobject_cast<ActivityRowButton *>(reused);
    if (!parts.row)
        return {};
    parts.card = parts.row->findChild<ActivityCard *>();
    parts.ring = parts.card ? qobject_cast<StatusRing *>(parts.card->glyph()) : nullptr;
    parts.stop = parts.row->findChild<SecondaryButton *>();
    if (!parts.card || !parts.ring || !parts.stop)
        return {};
    return parts;
}

} // namespace

QWidget *makeMovingRow(const ActivityTurn &turn, ActivityRowContext &context, QWidget *reused, QWidget *parent)
{
    ActivityPageModel &page = context.page;
    const MovingRowFace face = page.movingFace(turn, context.compact);
    const ActivityCardContents contents = page.movingCard(turn, face);

    MovingRowParts parts = movingRowParts(reused);
    if (!parts.row) {
        parts.row = new ActivityRowButton(true, parent);
        parts.ring = new StatusRing(page.services().clock);
        parts.card = new ActivityCard(parts.ring, contents);
        parts.row->addContent(parts.card);
        parts.stop = new SecondaryButton(QStringLiteral("Stop"), 7, parts.row);
        parts.row->rowLayout()->addWidget(parts.stop, 0, Qt::AlignTop);
    }
    parts.row->setObjectName(QStringLiteral("activity-moving:") + turn.turnId);
    const QPointer<ActivityPageModel> model(&page);
    // The thread id is copied because the click comes after this call returns, while the wyrle is
    // looked up at the click.
    parts.row->setAction([model, threadId = turn.threadId] {
        if (model)
            model->openTurnThread(threadId, model->lookup().wyrleIdForThread(threadId));
    });
    parts.card->setContents(contents);
    parts.row->setAccessibleName(parts.card->accessibleText());
    parts.ring->setTurning(face.ringTurning);

    parts.stop->setObjectName(QStringLiteral("activity-stop:") + turn.turnId);
    parts.stop->setVisible(face.stopLabel.has_value());
    parts.stop->setText(face.stopLabel.value_or(QString()));
    // A reused row still has the connection of its previous draw. Without this, one click after
    // the third draw would call stopMovingTurn three times.
    parts.stop->disconnect(parts.row);
    QObject::connect(parts.stop, &QAbstractButton::clicked, parts.row, [model, turn] {
        if (model)
            model->stopMovingTurn(turn);
    });
    return parts.row;
}

} // namespace quorell
