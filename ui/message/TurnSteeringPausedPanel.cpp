/*
 * Builds the panel for a paused turn as one column: header, divider, the tasks if there are some,
 * then the two buttons. The tasks are read once in the constructor and have no setter, so a
 * different list needs a new panel. Afterwards only the visibility of the header and divider
 * changes, and clicks go out through the stored actions.
 */
#include "ui/message/TurnSteeringPanels.h"

#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/PausedTaskRow.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// A one-pixel rule in the border colour.
class SteeringDivider final : public QWidget
{
public:
    SteeringDivider()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), stoneColor(StoneColor::border, *this)); }
};

PlainTextButton *pausedPanelButton(const QString &text, PlainTextButtonLook look, const QFont &font)
{
    // A look that names its own fill keeps it, as Resume does; Cancel names none and gets the
    // surface colour. The radius and padding set below replace whatever the look carried, which
    // keeps both buttons the same shape.
    look.fill = look.fill.value_or(StoneColor::surface);
    look.cornerRadius = 12;
    look.padding = QMargins(0, 12, 0, 12);
    auto *button = new PlainTextButton(text, std::move(look));
    button->setFont(font);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

TurnSteeringPausedPanel::TurnSteeringPausedPanel(const QList<AgentTask> &tasks, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("steering-paused"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_header = steeringHeader(QStringLiteral("pause.fill"), 13, QStringLiteral("Agent paused"),
        QStringLiteral("Resume when you're ready"), this);
    column->addWidget(m_header);
    m_divider = new SteeringDivider;
    column->addWidget(m_divider);

    // A pause that reported no tasks shows no list.
    if (!tasks.isEmpty()) {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("steering-tasks"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(16, 0, 16, 0);
        rows->setSpacing(8);
        for (const AgentTask &task : tasks)
            rows->addWidget(new PausedTaskRow(task));
        column->addWidget(list);
    }

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 16);
    buttons->setSpacing(12);
    PlainTextButton *cancel =
        pausedPanelButton(QStringLiteral("Cancel"), {.ink = StoneColor::textTertiary}, appFootnote(this));
    cancel->setObjectName(QStringLiteral("steering-cancel"));
    PlainTextButton *resume = pausedPanelButton(QStringLiteral("Resume"),
        {.ink = StoneColor::buttonText,
            .symbol = QStringLiteral("arrow.forward"),
            .symbolSide = 12,
            .symbolTrailing = true,
            .spacing = 8,
            .fill = StoneColor::buttonFill},
        appBodyMedium(this));
    resume->setObjectName(QStringLiteral("steering-resume"));
    // Equal stretch, together with the expanding size policy, lets the buttons share the width
    // left after margins and spacing.
    buttons->addWidget(cancel, 1);
    buttons->addWidget(resume, 1);
    // The buttons were made without a parent; joining the column gives them this panel as theirs.
    column->addLayout(buttons);

    // Copies: the host may take the overlay away while its action runs.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        const auto onCancelPause = m_actions.onCancelPause;
        if (onCancelPause)
            onCancelPause();
    });
    connect(resume, &QAbstractButton::clicked, this, [this] {
        const auto onResume = m_actions.onResume;
        if (onResume)
            onResume();
    });
}

// The divider goes along with the header. A box layout also drops the spacing of hidden widgets,
// so no gap stays behind.
void TurnSteeringPausedPanel::setShowsHeader(bool shows)
{
    m_header->setVisible(shows);
    m_divider->setVisible(shows);
}

int TurnSteeringPausedPanel::headerRoom() const
{
    const int spacing = layout()->spacing();
    // Size hints are read rather than current heights because this is also asked while both
    // widgets are hidden. The spacing counts twice, once after each of them: 16 + 16 = 32.
    return m_header->sizeHint().height() + spacing + m_divider->sizeHint().height() + spacing;
}

} // namespace quorell
