/*
 * Lists the members that can still be added to a thread as clickable rows and hands a picked one
 * to the model. The sheet keeps no member list of its own: rebuildRows() reads the model at
 * construction and again on its changed signal, so a row goes once its member is no longer
 * addable. Closing is reported back through the dialog's finished signal. The model is held by
 * reference and must outlive the sheet.
 */
#include "ui/thread/ThreadParticipantsAddSheet.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/thread/ParticipantChip.h"
#include "viewmodels/thread/ThreadParticipantsBarModel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// One addable member: its name, a spacer and its role, on the surface colour.
class AddMemberRow final : public QAbstractButton
{
public:
    AddMemberRow(const WyrleMember &member, QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("participants-add-row"));
        setProperty("userId", member.userId);
        setAccessibleName(member.displayName());
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 8, 12, 8);
        auto *name = new QLabel(this);
        name->setTextFormat(Qt::PlainText);
        name->setText(member.displayName());
        name->setFont(appBody(this));
        auto *role = captionLabel(ThreadParticipantsBarModel::roleLabel(member.role), StoneColor::textSecondary, this);
        // The labels cover part of the button; being transparent to the mouse, they leave presses
        // and hover to the row itself.
        for (QLabel *label : {name, role})
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(name);
        row->addStretch();
        row->addWidget(role);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves its painting to the subclass. The labels are child widgets, so they
    // are drawn over this face.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedShape(rect(), 6), stoneColor(StoneColor::surface, *this));
        if (showsKeyboardFocus(*this))
            paintFocusRing(painter, QRectF(rect()), 6, *this, stoneColor(StoneColor::surface, *this));
    }
};

} // namespace

ThreadParticipantsAddSheet::ThreadParticipantsAddSheet(ThreadParticipantsBarModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("participants-add-sheet"));
    setWindowTitle(QStringLiteral("Include in thread"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(minimumWidth, minimumHeight);

    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Include in thread"));
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("participants-add-done"));
    // A push button in a dialog is auto-default unless told otherwise, and Return could then press
    // Done.
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(done, ToolbarPlacement::cancellationAction);

    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(12, 12, 12, 12);
    m_rows->setSpacing(6);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chrome);
    column->addWidget(scroll, 1);

    rebuildRows();
    connect(&m_model, &ThreadParticipantsBarModel::changed, this, &ThreadParticipantsAddSheet::rebuildRows);
    // However the sheet closes, the bar's state follows.
    connect(this, &QDialog::finished, this, [this] { m_model.setShowAddSheet(false); });
}

void ThreadParticipantsAddSheet::rebuildRows()
{
    // Deleting a layout item leaves its widget alive, so both are deleted, the widget first while
    // the item can still name it. The stretch at the end has no widget, and deleting null does
    // nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const WyrleMember &member : m_model.addableMembers()) {
        auto *row = new AddMemberRow(member, this);
        // The member is captured by value, as the list the loop runs over is gone by the time of a
        // click.
        connect(row, &QAbstractButton::clicked, this, [this, member] { m_model.addParticipant(member); });
        m_rows->addWidget(row);
    }
    // Takes the spare height, so that a few rows stay together at the top.
    m_rows->addStretch();
}

} // namespace quorell
