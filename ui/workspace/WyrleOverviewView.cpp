#include "ui/workspace/WyrleOverviewView.h"

#include "base/time/Clock.h"
#include "models/workspace/RoleVisibility.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/PlainTextLabel.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Typography.h"
#include "ui/focus/ReadingOrder.h"
#include "ui/shell/DeleteThreadConfirmation.h"
#include "ui/thread/NewThreadComposerView.h"
#include "ui/workspace/AutomationDetailSheet.h"
#include "ui/workspace/OverviewRow.h"
#include "ui/workspace/WyrleOverviewAwaySection.h"
#include "viewmodels/workspace/LastHerePhrase.h"
#include "viewmodels/workspace/ThreadRowDayLabel.h"

#include <QtCore/QTimeZone>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

// Narrower than this, the page stands its sections one over the other.
constexpr int overviewOneColumnBelowWidth = 480;

// The content column's widest reach, its paddings aside.
constexpr int overviewColumnWidth = 980;
constexpr int overviewSidePadding = 48;

const QStringList overviewSuggestions{QStringLiteral("Plan my week with me"),
    QStringLiteral("Draft a reply to an email"), QStringLiteral("Explain something I'm reading")};

// A failure line: the text in the error colour beside "Try again".
QWidget *overviewFailureRow(const QString &text, std::function<void()> retry, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = plainTextLabel(text, appFootnote(row), StoneColor::error, row);
    label->setWordWrap(false);
    layout->addWidget(label);
    auto *button = new SecondaryButton(QStringLiteral("Try again"), 6, row);
    QObject::connect(button, &QAbstractButton::clicked, row, [retry = std::move(retry)] {
        if (retry)
            retry();
    });
    layout->addWidget(button);
    layout->addStretch(1);
    return row;
}

} // namespace

WyrleOverviewView::WyrleOverviewView(Services services, WyrleOverviewModel::Inputs inputs, Callbacks callbacks,
    QWidget *lead, QWidget *parent)
    : QWidget(parent),
      m_clock(services.model.clock),
      m_composerUserId(services.composer.currentUserId),
      m_proposalTitle(std::move(services.proposalTitle)),
      m_makeAutomationDetail(std::move(services.makeAutomationDetail)),
      m_callbacks(std::move(callbacks)),
      m_model(new WyrleOverviewModel(std::move(services.model), std::move(inputs), this)),
      m_submission(new DraftThreadSubmission(std::move(services.submission), this))
{
    setObjectName(QStringLiteral("WyrleOverviewView"));
    m_composer = new NewThreadComposer(std::move(services.composer), *m_submission, composerInputs(),
        [this](const QSet<QString> &ids) {
            m_participantUserIds = ids;
            if (m_composer)
                m_composer->setInputs(composerInputs());
        },
        [this]() -> std::function<void(const Thread &)> {
            if (m_callbacks.onAsk)
                return m_callbacks.onAsk();
            return [](const Thread &) {};
        },
        this);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    // Tab goes from row to row; the page's scroll is no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget(m_scroll);
    content->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(content);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(content);
    column->setMaximumWidth(overviewColumnWidth + 2 * overviewSidePadding);
    centring->addWidget(column, 1);
    m_columnLayout = new QVBoxLayout(column);
    m_columnLayout->setContentsMargins(overviewSidePadding, 24, overviewSidePadding, 24);
    m_columnLayout->setSpacing(24);
    if (services.makeAskLine) {
        if (QWidget *askLine = services.makeAskLine(column))
            m_columnLayout->addWidget(askLine);
    }
    if (lead) {
        lead->setParent(column);
        m_columnLayout->addWidget(lead);
    }
    m_lastHere = plainTextLabel({}, appSubheadline(column), StoneColor::textTertiary, column);
    m_lastHere->setObjectName(QStringLiteral("overview-last-here"));
    m_columnLayout->addWidget(m_lastHere);
    m_columnLayout->addStretch(1);
    m_scroll->setWidget(content);
    root->addWidget(m_scroll, 1);

    m_askArea = new QWidget(this);
    auto *ask = new QVBoxLayout(m_askArea);
    ask->setContentsMargins(0, 0, 0, 0);
    ask->setSpacing(0);
    m_starting = new QWidget(m_askArea);
    auto *starting = new QHBoxLayout(m_starting);
    starting->setContentsMargins(0, 8, 0, 0);
    starting->setSpacing(8);
    starting->addStretch(1);
    starting->addWidget(new SmallSpinner(m_starting));
    starting->addWidget(plainTextLabel(QStringLiteral("Starting a thread…"), appFootnote(m_starting),
        StoneColor::textTertiary, m_starting));
    starting->addStretch(1);
    ask->addWidget(m_starting);
    m_composerView = new NewThreadComposerView(*m_composer, std::move(services.editor), false, m_askArea);
    ask->addWidget(m_composerView);
    root->addWidget(m_askArea);

    connect(m_model, &WyrleOverviewModel::changed, this, [this](WyrleOverviewModel::Field field) {
        if (field == WyrleOverviewModel::Field::threadToDelete)
            return presentDelete();
        if (field == WyrleOverviewModel::Field::detailTaskId)
            return presentAutomationDetail();
        if (field == WyrleOverviewModel::Field::inputs)
            m_composer->setInputs(composerInputs());
        refresh();
    });
    connect(m_model, &WyrleOverviewModel::openThreadRequested, this, [this](const Thread &thread) {
        if (m_callbacks.onOpenThread)
            m_callbacks.onOpenThread(thread);
    });
    connect(m_model, &WyrleOverviewModel::openAutomationsRequested, this, [this] {
        if (m_callbacks.onOpenAutomations)
            m_callbacks.onOpenAutomations();
    });
    connect(m_submission, &DraftThreadSubmission::changed, this, [this] { refreshAskArea(); });
    refresh();
    refreshAskArea();
}

NewThreadComposer::Inputs WyrleOverviewView::composerInputs() const
{
    const WyrleOverviewModel::Inputs &inputs = m_model->inputs();
    return {
        .wyrle = inputs.wyrle,
        .roles = visibleRoles(inputs.roles, inputs.wyrle, m_composerUserId ? m_composerUserId() : std::nullopt),
        .isLoadingRoles = inputs.isLoadingRoles,
        .participantUserIds = m_participantUserIds,
        .createEntryPoint = AnalyticsEntryPoint::overviewCard,
    };
}

void WyrleOverviewView::setInputs(WyrleOverviewModel::Inputs inputs)
{
    m_model->setInputs(std::move(inputs));
}

void WyrleOverviewView::setSearchFieldActive(bool active)
{
    // Hidden, not destroyed: the draft stays for when the search ends.
    m_composerView->setVisible(!active);
}

void WyrleOverviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model->shown();
}

void WyrleOverviewView::hideEvent(QHideEvent *event)
{
    m_model->hidden();
    QWidget::hideEvent(event);
}

// The sections' colours are the scheme's when they were made.
void WyrleOverviewView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange || !m_body)
        return;
    setStoneRole(*m_lastHere, QPalette::WindowText, StoneColor::textTertiary);
    m_shownSections.clear();
    rebuildSections();
}

void WyrleOverviewView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), stoneColor(StoneColor::background, *this));
}

void WyrleOverviewView::refresh()
{
    const std::optional<QDateTime> &lastVisit = m_model->inputs().lastVisit;
    m_lastHere->setVisible(lastVisit.has_value());
    if (lastVisit)
        m_lastHere->setText(QStringLiteral("You were last here ")
            + lastHerePhrase(*lastVisit, m_model->now(), locale(), QTimeZone::systemTimeZone()) + QLatin1Char('.'));
    rebuildSections();
}

QWidget *WyrleOverviewView::makeSection(const QString &header, QWidget *parent)
{
    auto *section = new QWidget(parent);
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    QLabel *title = plainTextLabel(QString(), appFont(section, TextStyle::footnote, FontWeight::semibold),
        StoneColor::textTertiary, section);
    markAsAccessibleHeading(*title);
    title->setText(header);
    title->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(title);
    return section;
}

QWidget *WyrleOverviewView::makeThreadRow(const WyrleOverviewModel::ThreadEntry &entry, QWidget *parent)
{
    const Thread &thread = entry.thread;
    auto *row = new OverviewRow(m_clock, threadRowContent(entry), parent);
    row->setObjectName(QStringLiteral("overview-thread-") + thread.id);
    connect(row, &QAbstractButton::clicked, this, [this, thread] {
        if (m_callbacks.onOpenThread)
            m_callbacks.onOpenThread(thread);
    });
    row->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(row, &QWidget::customContextMenuRequested, this,
        [this, row, thread](const QPoint &at) { showThreadMenu(thread, row->mapToGlobal(at)); });
    return row;
}

// Everything the sections show, to rebuild them only when it changed.
QStringList WyrleOverviewView::shownSections() const
{
    QStringList shown{QString::number(int(m_model->earlierState())), QString::number(m_model->showsNoMatch()),
        QString::number(m_model->hasAwayContent()), QString::number(m_model->tasksLoadFailed()),
        m_model->showsTasksSection() ? m_model->openTasksTitle() : QString()};
    const auto add = [&](const QList<WyrleOverviewModel::ThreadEntry> &entries) {
        shown.append(QStringLiteral("|"));
        for (const auto &entry : entries) {
            const OverviewRowContent content = threadRowContent(entry);
            shown << entry.thread.id << content.title << content.trailing.value_or(QString())
                  << (content.glyph ? QString::number(int(content.glyph->kind)) + content.glyph->label() : QString())
                  << (content.excerpt ? content.excerpt->text : QString());
        }
    };
    add(m_model->stillOpen());
    add(m_model->earlier());
    shown.append(QStringLiteral("|"));
    shown.append(overviewAwayRowsShown(*m_model, locale(), QTimeZone::systemTimeZone()));
    return shown;
}

OverviewRowContent WyrleOverviewView::threadRowContent(const WyrleOverviewModel::ThreadEntry &entry) const
{
    const Thread &thread = entry.thread;
    OverviewRowContent content;
    content.glyph = entry.activity;
    content.detailActivity = entry.activity;
    const std::optional<QString> proposal = m_proposalTitle ? m_proposalTitle(thread.id) : std::nullopt;
    content.title = proposal.value_or(thread.title && !thread.title->isEmpty() ? *thread.title : QStringLiteral("Untitled"));
    content.trailing = threadRowDayLabel(thread.lastMessageAt.value_or(thread.createdAt), m_model->now(), locale(),
        QTimeZone::systemTimeZone());
    if (const auto &search = m_model->inputs().search; search && search->excerpts.contains(thread.id))
        content.excerpt = search->query.highlighted(search->excerpts.value(thread.id));
    return content;
}

void WyrleOverviewView::rebuildSections()
{
    using State = WyrleOverviewModel::EarlierState;
    QStringList shown = shownSections();
    if (m_body && shown == m_shownSections)
        return;
    m_shownSections = std::move(shown);
    // Hiding the sections would send the keyboard's focus on one of their
    // rows to the top of the window: it goes to the same row made again.
    QWidget *const old = m_body;
    QWidget *const focused = QApplication::focusWidget();
    const bool focusInOld = old && focused && old->isAncestorOf(focused);
    const QString focusedName = focusInOld ? focused->objectName() : QString();
    QWidget *column = m_lastHere->parentWidget();
    m_body = new QWidget(column);
    const bool sideColumn = m_model->hasAwayContent() || m_model->showsTasksSection();
    auto *body = new QHBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(48);
    auto *left = new QVBoxLayout;
    left->setSpacing(24);
    body->addLayout(left, 1);

    if (const QList<WyrleOverviewModel::ThreadEntry> open = m_model->stillOpen(); !open.isEmpty()) {
        QWidget *section = makeSection(QStringLiteral("Still open"), m_body);
        for (const auto &entry : open)
            section->layout()->addWidget(makeThreadRow(entry, section));
        left->addWidget(section);
    }
    if (m_model->showsNoMatch())
        left->addWidget(plainTextLabel(QStringLiteral("No threads match."), appFootnote(m_body), StoneColor::textTertiary,
            m_body));

    m_suggestions.clear();
    switch (m_model->earlierState()) {
    case State::loadFailed: {
        QWidget *section = makeSection(QStringLiteral("Earlier"), m_body);
        section->layout()->addWidget(overviewFailureRow(QStringLiteral("Couldn't load threads."),
            m_callbacks.onRetryThreads, section));
        left->addWidget(section);
        break;
    }
    case State::loading: {
        QWidget *section = makeSection(QStringLiteral("Earlier"), m_body);
        auto *spinner = new SmallSpinner(section);
        spinner->setAccessibleName(QStringLiteral("Loading threads"));
        section->layout()->addWidget(spinner);
        left->addWidget(section);
        break;
    }
    case State::threads:
        if (const QList<WyrleOverviewModel::ThreadEntry> earlier = m_model->earlier(); !earlier.isEmpty()) {
            QWidget *section = makeSection(QStringLiteral("Earlier"), m_body);
            for (const auto &entry : earlier)
                section->layout()->addWidget(makeThreadRow(entry, section));
            left->addWidget(section);
        }
        break;
    case State::askBox: {
        auto *box = new QWidget(m_body);
        auto *layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 24, 0, 24);
        layout->setSpacing(12);
        QLabel *headline = plainTextLabel(QStringLiteral("What can Ombry help with?"), appHeadline(box), StoneColor::text, box);
        headline->setAlignment(Qt::AlignCenter);
        layout->addWidget(headline);
        for (const QString &suggestion : overviewSuggestions) {
            auto *button = new SecondaryButton(suggestion, 6, box);
            connect(button, &QAbstractButton::clicked, this, [this, suggestion] { m_submission->setMessageText(suggestion); });
            layout->addWidget(button, 0, Qt::AlignHCenter);
            m_suggestions.append(button);
        }
        left->addWidget(box);
        break;
    }
    case State::noThreadsYet:
        left->addWidget(plainTextLabel(QStringLiteral("No threads yet. Ask below to start one."), appFootnote(m_body),
            StoneColor::textTertiary, m_body));
        break;
    case State::nothing:
        break;
    }
    left->addStretch(1);

    if (sideColumn) {
        auto *right = new QVBoxLayout;
        right->setSpacing(24);
        if (m_model->hasAwayContent()) {
            QWidget *section = makeSection(QStringLiteral("While you were away"), m_body);
            section->setObjectName(QStringLiteral("overview-away"));
            addOverviewAwayRows(*section, *m_model, m_clock, locale(), QTimeZone::systemTimeZone());
            right->addWidget(section);
        }
        if (m_model->tasksLoadFailed()) {
            QWidget *section = makeSection(QStringLiteral("Tasks"), m_body);
            section->layout()->addWidget(overviewFailureRow(QStringLiteral("Couldn't load tasks."),
                [model = QPointer<WyrleOverviewModel>(m_model)] {
                    if (model)
                        model->retryTasks();
                },
                section));
            right->addWidget(section);
        } else if (m_model->showsTasksSection()) {
            QWidget *section = makeSection(QStringLiteral("Tasks"), m_body);
            OverviewRowContent content;
            content.title = m_model->openTasksTitle();
            auto *row = new OverviewRow(m_clock, std::move(content), section);
            connect(row, &QAbstractButton::clicked, this, [this] {
                if (m_callbacks.onOpenTasks)
                    m_callbacks.onOpenTasks();
            });
            section->layout()->addWidget(row);
            right->addWidget(section);
        }
        right->addStretch(1);
        body->addLayout(right, 1);
    }
    m_bodyLayout = body;
    arrangeSections();
    // Above the column's closing stretch.
    m_columnLayout->insertWidget(m_columnLayout->count() - 1, m_body);
    m_body->show();
    if (focusInOld) {
        QWidget *again = focusedName.isEmpty() ? nullptr : m_body->findChild<QWidget *>(focusedName);
        const QList<QWidget *> stops = tabStopsInReadingOrder(*m_body);
        if (!again && !stops.isEmpty())
            again = stops.first();
        if (again)
            again->setFocus(Qt::OtherFocusReason);
    }
    if (old) {
        // A row may be what is handling the event that changed the page.
        old->hide();
        old->deleteLater();
    }
    refreshAskArea();
}

void WyrleOverviewView::arrangeSections()
{
    if (!m_bodyLayout)
        return;
    // A phone-wide column has no room for the side column beside the threads.
    const bool oneColumn = width() < overviewOneColumnBelowWidth;
    m_bodyLayout->setDirection(oneColumn ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_bodyLayout->setSpacing(oneColumn ? 24 : 48);
}

void WyrleOverviewView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrangeSections();
}

void WyrleOverviewView::refreshAskArea()
{
    m_starting->setVisible(m_submission->isCreatingThread());
    const bool empty = m_submission->messageText().isEmpty();
    for (const QPointer<QWidget> &suggestion : std::as_const(m_suggestions)) {
        if (suggestion)
            suggestion->setEnabled(empty);
    }
}

void WyrleOverviewView::showThreadMenu(const Thread &thread, const QPoint &globalPosition)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("WyrleOverviewThreadMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [menu](const QString &text, std::function<void()> run) {
        QAction *action = menu->addAction(text);
        connect(action, &QAction::triggered, menu, std::move(run));
        return action;
    };
    const Callbacks &c = m_callbacks;
    if (c.onCopyMarkdown)
        add(QStringLiteral("Copy Thread as Markdown"), [run = c.onCopyMarkdown, thread] { run(thread); })
            ->setEnabled(c.canCopyMarkdown && c.canCopyMarkdown(thread));
    if (c.onRename)
        add(QStringLiteral("Rename…"), [run = c.onRename, thread] { run(thread); });
    if (c.onArchive)
        add(QStringLiteral("Archive"), [run = c.onArchive, thread] { run(thread); });
    if (c.onDelete)
        add(QStringLiteral("Delete"), [model = QPointer<WyrleOverviewModel>(m_model), thread] {
            if (model)
                model->beginDelete(thread);
        })->setProperty("destructive", true);
    menu->popup(globalPosition);
}

void WyrleOverviewView::presentDelete()
{
    const std::optional<ThreadActionTarget> &shown = m_model->threadToDelete();
    m_delete.present(shown ? std::optional(shown->id()) : std::nullopt, [this]() -> QDialog * {
        return makeDeleteThreadConfirmation(m_model->deleteConfirmationTitle(), m_model->deleteConfirmationMessage(),
            [this] {
                if (const std::optional<ThreadActionTarget> target = m_model->confirmDelete(); target && m_callbacks.onDelete)
                    m_callbacks.onDelete(*target);
            },
            window());
    }, [model = QPointer<WyrleOverviewModel>(m_model)] {
        if (model)
            model->dismissDelete();
    });
}

void WyrleOverviewView::presentAutomationDetail()
{
    const QPointer<WyrleOverviewModel> model(m_model);
    m_automationDetail.present(m_model->detailTaskId(), [this, model]() -> QDialog * {
        return makeAutomationDetailSheet(*m_model->detailTaskId(), m_makeAutomationDetail, [model] {
            if (model)
                model->closeAutomationDetail(AnalyticsEntryPoint::inlineContent);
        }, window());
    }, [model] {
        if (model)
            model->closeAutomationDetail(AnalyticsEntryPoint::unknown);
    });
}

} // namespace quorell
