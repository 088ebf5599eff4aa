/*
 * Shows a thread's participants as chips and opens or closes the add sheet, all driven by one
 * model that the bar owns as a child object. User actions go to the model, and its changed signal
 * brings the result back through sync(), which remakes the chips, shows or hides the add button
 * and matches the sheet to the model's showAddSheet flag. The sheet works on the same model, so an
 * add made there reaches the chips by the same path.
 */
#include "ui/thread/ThreadParticipantsBar.h"

#include "ui/design/StonePalette.h"
#include "ui/design/TypographyVariant.h"
#include "ui/thread/ParticipantChip.h"
#include "ui/thread/ThreadParticipantsAddSheet.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>

#include <algorithm>

namespace quorell {

ThreadParticipantsBar::ThreadParticipantsBar(ThreadParticipantsBarModel::Dependencies dependencies,
    ThreadParticipantsBarModel::Fields fields, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(new ThreadParticipantsBarModel(std::move(dependencies), std::move(fields), this))
    , m_compact(compact)
{
    setObjectName(QStringLiteral("thread-participants-bar"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(compact ? 8 : 12);
    row->setContentsMargins(compact ? QMargins() : QMargins(16, 8, 16, 8));

    QLabel *people = symbolLabel(u"person.2.fill", TextStyle::caption, StoneColor::textTertiary, this);
    people->setObjectName(QStringLiteral("thread-participants-symbol"));
    people->setAccessibleName(QStringLiteral("People in this thread"));
    row->addWidget(people, 0, Qt::AlignVCenter);
    if (!compact) {
        QLabel *caption = captionLabel(QStringLiteral("In this thread"), StoneColor::textTertiary, this);
        caption->setObjectName(QStringLiteral("thread-participants-caption"));
        row->addWidget(caption, 0, Qt::AlignVCenter);
    }

    auto *chipRow = new QWidget;
    m_chips = new QHBoxLayout(chipRow);
    m_chips->setContentsMargins(0, 0, 0, 0);
    m_chips->setSpacing(8);
    auto *scroll = m_scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("thread-participants-chips"));
    // A page of controls: Tab goes to them, not to the page.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chip row fills the viewport while it fits and keeps its least width when it does not,
    // which is what leaves something to scroll. Hidden scroll bars still let the wheel or trackpad
    // move it.
    scroll->setWidgetResizable(true);
    scroll->setWidget(chipRow);
    // The bar's own background shows through (setWidget turns filling on).
    chipRow->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(scroll, 1, Qt::AlignVCenter);

    m_add = plainSymbolButton(u"plus.circle.fill", symbolSide(this, TextStyle::body), StoneColor::accent,
        QStringLiteral("Add person to thread"));
    m_add->setObjectName(QStringLiteral("thread-participants-add"));
    // The click sets the flag and no more; sync() makes the sheet.
    connect(m_add, &QToolButton::clicked, m_model, [this] { m_model->setShowAddSheet(true); });
    row->addWidget(m_add, 0, Qt::AlignVCenter);

    connect(m_model, &ThreadParticipantsBarModel::changed, this, &ThreadParticipantsBar::sync);
    // Runs last because it uses the chip layout, the scroll area and the add button made above.
    sync();
}

ThreadParticipantsBar::~ThreadParticipantsBar() = default;

void ThreadParticipantsBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, such as a window restored from its
    // minimised state, and does not load again.
    if (!event->spontaneous())
        m_model->loadParticipants();
}

void ThreadParticipantsBar::paintEvent(QPaintEvent *)
{
    if (m_compact)
        return;
    QColor fill = stoneColor(StoneColor::surface, *this);
    fill.setAlphaF(0.5);
    QPainter(this).fillRect(rect(), fill);
}

void ThreadParticipantsBar::sync()
{
    rebuildChips();
    // A hidden button takes no room in the row, so the chips get its width.
    m_add->setVisible(!m_model->addableMembers().isEmpty());
    // m_sheet clears itself when the sheet is destroyed, and delete-on-close destroys it after
    // Done as well as after close(). A later request therefore gets a new sheet, while a change
    // during an open one leaves it in place. open() returns at once, so sync() is not held up.
    if (m_model->showAddSheet() && !m_sheet) {
        m_sheet = new ThreadParticipantsAddSheet(*m_model, this);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_sheet->open();
    } else if (!m_model->showAddSheet() && m_sheet) {
        m_sheet->close();
    }
}

void ThreadParticipantsBar::rebuildChips()
{
    const QList<ThreadParticipant> participants = m_model->participants();
    int height = 0;
    // Names depend on the members too, so chips are made anew on every change.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const ThreadParticipant &participant : participants) {
        auto *chip = new ParticipantChip;
        chip->setObjectName(QStringLiteral("thread-participant-chip"));
        chip->setProperty("userId", participant.userId);
        chip->addItem(captionLabel(m_model->participantName(participant), StoneColor::text));
        m_chips->addWidget(chip, 0, Qt::AlignVCenter);
        // The tallest chip sets the row's height: hints of 22 and 24 give 24. Without participants
        // it stays 0 and the scroll area takes no height.
        height = std::max(height, chip->sizeHint().height());
    }
    // Keeps the chips together at the leading edge; the loop above removes it along with them next
    // time.
    m_chips->addStretch();
    // Chips of a shown bar are shown on the next pass, so the row's own size
    // hint does not count them yet.
    m_scroll->setFixedHeight(height);
}

} // namespace quorell
