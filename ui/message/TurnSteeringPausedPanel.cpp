#include "ui/message/TurnSteeringPanels.h"

#include "ui/design/GrowingTextEdit.h"
#include "ui/design/PlainTextButton.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/message/EditableTaskRow.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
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
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), stoneColor(StoneColor::border, *this));
    }
};

// The widget with the given horizontal margins around it.
QWidget *pausedPanelInset(QWidget *content, int horizontal, int bottom = 0)
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(horizontal, 0, horizontal, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

PlainTextButton *pausedPanelButton(const QString &text, PlainTextButtonLook look, const QFont &font)
{
    look.fill = look.fill.value_or(StoneColor::surface);
    look.cornerRadius = 12;
    look.padding = QMargins(0, 12, 0, 12);
    auto *button = new PlainTextButton(text, std::move(look));
    button->setFont(font);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

} // namespace

TurnSteeringPausedPanel::TurnSteeringPausedPanel(QList<EditableTask> tasks, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_tasks(std::move(tasks))
    , m_taskList(new QVBoxLayout)
    , m_addendum(new GrowingTextEdit(4, StoneColor::text, StoneColor::textSecondary))
{
    setObjectName(QStringLiteral("steering-paused"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(steeringHeader(QStringLiteral("pause.fill"), 13, QStringLiteral("Agent paused"),
        QStringLiteral("Edit tasks or add context before resuming")));
    column->addWidget(new SteeringDivider);

    // A pause that reported no tasks offers no list and no way to add one.
    if (!m_tasks.isEmpty()) {
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("steering-tasks"));
        list->setLayout(m_taskList);
        m_taskList->setContentsMargins(16, 0, 16, 0);
        m_taskList->setSpacing(8);
        for (const EditableTask &task : std::as_const(m_tasks))
            appendRow(task);
        column->addWidget(list);
        auto *add = new PlainTextButton(QStringLiteral("Add task"),
            {.ink = StoneColor::accent, .symbol = QStringLiteral("plus"), .symbolSide = 11});
        add->setObjectName(QStringLiteral("steering-add-task"));
        add->setFont(appCaption());
        connect(add, &QAbstractButton::clicked, this, &TurnSteeringPausedPanel::addTask);
        column->addWidget(pausedPanelInset(add, 16), 0, Qt::AlignLeft);
    } else {
        delete m_taskList;
        m_taskList = nullptr;
    }

    auto *context = new QVBoxLayout;
    context->setSpacing(8);
    QLabel *contextLabel = timelineRowLabel(appCaption(), StoneColor::textTertiary);
    contextLabel->setText(QStringLiteral("Additional context"));
    context->addWidget(pausedPanelInset(contextLabel, 16));
    m_addendum->setObjectName(QStringLiteral("steering-addendum"));
    m_addendum->setPlaceholderText(QStringLiteral("e.g. focus on staging, skip auth module…"));
    m_addendum->setAccessibleName(QStringLiteral("Additional context"));
    context->addWidget(pausedPanelInset(steeringField(m_addendum, 12), 16));
    column->addLayout(context);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 0, 16, 16);
    buttons->setSpacing(12);
    PlainTextButton *cancel = pausedPanelButton(QStringLiteral("Cancel"), {.ink = StoneColor::textTertiary}, appFootnote());
    cancel->setObjectName(QStringLiteral("steering-cancel"));
    PlainTextButton *resume = pausedPanelButton(QStringLiteral("Resume"),
        {.ink = StoneColor::buttonText,
            .symbol = QStringLiteral("arrow.forward"),
            .symbolSide = 12,
            .symbolTrailing = true,
            .spacing = 8,
            .fill = StoneColor::buttonFill},
        appBodyMedium());
    resume->setObjectName(QStringLiteral("steering-resume"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(resume, 1);
    column->addLayout(buttons);

    // Copies: the host may take the overlay away while its action runs.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        const auto onCancelPause = m_actions.onCancelPause;
        if (onCancelPause)
            onCancelPause();
    });
    // The whole list as shown, empty titles too, and the context as typed.
    connect(resume, &QAbstractButton::clicked, this, [this] {
        const auto onResume = m_actions.onResume;
        const QList<EditableTask> tasks = m_tasks;
        const QString addendum = m_addendum->toPlainText();
        if (onResume)
            onResume(tasks, addendum);
    });
}

QString TurnSteeringPausedPanel::addendum() const
{
    return m_addendum->toPlainText();
}

void TurnSteeringPausedPanel::addTask()
{
    if (!m_taskList)
        return;
    m_tasks.append(EditableTask::added());
    appendRow(m_tasks.constLast());
}

void TurnSteeringPausedPanel::appendRow(const EditableTask &task)
{
    auto *row = new EditableTaskRow(task);
    m_taskList->addWidget(row);
    const QString id = task.id;
    const auto entry = [this, id]() -> EditableTask * {
        for (EditableTask &candidate : m_tasks)
            if (candidate.id == id)
                return &candidate;
        return nullptr;
    };
    connect(row, &EditableTaskRow::toggleRequested, this, [row, entry] {
        if (EditableTask *task = entry()) {
            task->completed = !task->completed;
            row->setCompleted(task->completed);
        }
    });
    connect(row, &EditableTaskRow::titleEdited, this, [entry](const QString &title) {
        if (EditableTask *task = entry())
            task->title = title;
    });
}

} // namespace quorell
