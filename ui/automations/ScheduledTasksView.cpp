/*
 * The page listing all automations: a header above a stack of progress, failure and table pages,
 * with a detail sheet and a delete question on top. The ScheduledTasksModel holds the state. Its
 * changed signal names a field, and the switch in the constructor maps that field to the sync or
 * present method concerned, while buttons, table and dialogs only call the model. Both dialogs go
 * through a PresentedDialog, which gets a key for what should be open, a function that makes the
 * dialog and one to call on dismissal.
 */
#include "ui/automations/ScheduledTasksView.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "ui/automations/ScheduledTasksTable.h"
#include "ui/design/AccessibleHeading.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/StoneFill.h"
#include "ui/design/StonePalette.h"
#include "ui/design/StoneRoles.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsSheet.h"
#include "ui/shell/PresentedDialog.h"
#include "ui/shell/VisitWhenShown.h"
#include "ui/text/PlainMessageBoxText.h"
#include "viewmodels/automations/ScheduledTasksModel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace quorell {

namespace {

constexpr int automationsPageInset = 16;
// 16 − 8 = 8 pixels around the table; the cells' own inset supplies the other 8, so a change to
// either has to keep the sum equal to the page inset.
constexpr int automationsTableInset = automationsPageInset - 8;
constexpr int automationsDetailMinimumHeight = 520;

QLabel *automationsLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

// The model must not be null: the relay's initializer dereferences it. The table and the footer
// label are not set here but in makeTablePage(), which the body calls.
ScheduledTasksView::ScheduledTasksView(ScheduledTasksModel *model, Services services, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_pages(new QStackedWidget(this))
    , m_showInactive(new SecondaryButton(QString(), 6, this))
    , m_detail(std::make_unique<PresentedDialog>())
    , m_deleteQuestion(std::make_unique<PresentedDialog>())
    , m_showingRelay(*this, ShowingRelay::shownHidden(*m_model))
{
    setObjectName(QStringLiteral("ScheduledTasksView"));
    // Makes this view the model's owner, so the model goes when the view does. The dialogs are
    // children of window() instead, which is why their callbacks check a QPointer.
    m_model->setParent(this);
    setWindowTitle(QStringLiteral("Automations"));
    fillWithStone(*this, StoneColor::background);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(automationsPageInset, 12, automationsPageInset, 8);
    QLabel *title = automationsLabel(QStringLiteral("Automations"), appTitle2Bold(this), header);
    markAsAccessibleHeading(*title);
    headerRow->addWidget(title);
    headerRow->addStretch(1);
    m_showInactive->setObjectName(QStringLiteral("automations-show-inactive"));
    // The button was created in the initializer list, before the header existed, and moves into it
    // now.
    m_showInactive->setParent(header);
    connect(m_showInactive, &QAbstractButton::clicked, m_model, &ScheduledTasksModel::toggleShowInactive);
    headerRow->addWidget(m_showInactive);

    // The order fixes the indexes syncContent() switches to: progress 0, unavailable 1, table 2.
    m_pages->addWidget(makeProgressPage());
    m_pages->addWidget(makeUnavailablePage());
    m_pages->addWidget(makeTablePage());

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(m_pages, 1);

    // These need the pages made above, since they write to m_footer and switch m_pages; they show
    // the model's present state before any change is signalled.
    syncContent();
    syncFooter();
    connect(m_model, &ScheduledTasksModel::changed, this, [this](ScheduledTasksModel::Field field) {
        using F = ScheduledTasksModel::Field;
        switch (field) {
        case F::tasks:
        case F::loading:
            syncContent();
            break;
        // A failed load can change both the page shown and the footer's text and colour, so both
        // are synced.
        case F::loadFailed:
            syncContent();
            syncFooter();
            break;
        case F::showInactive:
            syncContent();
            break;
        case F::actionError:
            syncFooter();
            break;
        case F::deleting:
            presentDeleteQuestion();
            break;
        case F::detailTaskId:
            presentDetail();
            break;
        case F::running:
            // Only the painted cells need to follow this field, so a repaint of the viewport is
            // enough and no page or text is set again.
            m_table->viewport()->update();
            break;
        }
    });
    // The model may already name a detail when the view is made, and no change signal would
    // announce that one.
    presentDetail();
}

// Defined here, where PresentedDialog is a complete type, as destroying a unique_ptr to it
// requires.
ScheduledTasksView::~ScheduledTasksView() = default;

QWidget *ScheduledTasksView::makeProgressPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("automations-progress"));
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(new SmallSpinner(page), 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

QWidget *ScheduledTasksView::makeUnavailablePage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("automations-unavailable"));
    auto *layout = new QVBoxLayout(page);
    layout->setSpacing(10);
    layout->addStretch(1);
    auto *symbol = new QLabel(page);
    // Colour and pixel ratio are taken once, as the page is built. At a ratio of 2 the 32 by 32
    // symbol is rendered from 64 by 64 pixels.
    symbol->setPixmap(symbolIcon(u"exclamationmark.triangle", stoneColor(StoneColor::textTertiary, *this))
                          .pixmap(QSize(32, 32), devicePixelRatioF()));
    layout->addWidget(symbol, 0, Qt::AlignCenter);
    QLabel *label = automationsLabel(QStringLiteral("Couldn't load automations"), appTitle3(this), page);
    layout->addWidget(label, 0, Qt::AlignCenter);
    auto *retry = new SecondaryButton(QStringLiteral("Try Again"), 6, page);
    retry->setObjectName(QStringLiteral("automations-try-again"));
    connect(retry, &QAbstractButton::clicked, m_model, &ScheduledTasksModel::reload);
    layout->addWidget(retry, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

QWidget *ScheduledTasksView::makeTablePage()
{
    auto *page = new QWidget(m_pages);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_table = new ScheduledTasksTable(*m_model, m_services.clock, page);
    // The cells inset their content as far again, so it lines up with the
    // header's title and button.
    auto *tableLine = new QHBoxLayout;
    tableLine->setContentsMargins(automationsTableInset, 0, automationsTableInset, 0);
    tableLine->addWidget(m_table);
    layout->addLayout(tableLine, 1);
    auto *footer = new QWidget(page);
    auto *footerLine = new QVBoxLayout(footer);
    footerLine->setContentsMargins(automationsPageInset, automationsPageInset, automationsPageInset,
        automationsPageInset);
    // Starts empty; syncFooter() supplies the text and its colour.
    m_footer = automationsLabel(QString(), appFootnote(this), footer);
    m_footer->setObjectName(QStringLiteral("automations-footer"));
    m_footer->setWordWrap(true);
    footerLine->addWidget(m_footer);
    layout->addWidget(footer);
    return page;
}

QDialog *ScheduledTasksView::detailSheet() const
{
    return m_detail->dialog();
}

QDialog *ScheduledTasksView::deleteQuestion() const
{
    return m_deleteQuestion->dialog();
}

void ScheduledTasksView::syncContent()
{
    using Content = ScheduledTasksModel::Content;
    const Content content = m_model->content();
    // Whatever is neither progress nor unavailable falls through to the table page.
    m_pages->setCurrentIndex(content == Content::progress ? 0 : content == Content::unavailable ? 1 : 2);
    // The button filters the table's rows, so it is offered only with the table; its title is kept
    // current even while hidden.
    m_showInactive->setVisible(content == Content::table);
    m_showInactive->setText(m_model->showInactiveTitle());
}

void ScheduledTasksView::syncFooter()
{
    m_footer->setText(m_model->footerText());
    // Sets the colour in both cases, so the error ink goes away again when the failure does.
    inkWithStone(*m_footer, m_model->footerIsFailure() ? StoneColor::error : StoneColor::text);
}

// Called whenever the model's detail id changes; no id means that no sheet is wanted.
void ScheduledTasksView::presentDetail()
{
    const std::optional<QString> taskId = m_model->detailTaskId();
    // The function that makes the sheet dereferences the id, so it may run only when there is one.
    // It holds a copy, because the local variable is gone if it is called later.
    m_detail->present(
        taskId, [this, taskId] { return makeDetailSheet(*taskId); },
        [model = QPointer(m_model)] {
            if (model)
                model->detailDismissed();
        });
}

// Returns null when the services bring no way to make a detail page, so the presenter has to cope
// with getting no dialog.
QDialog *ScheduledTasksView::makeDetailSheet(const QString &taskId)
{
    if (!m_services.makeDetail)
        return nullptr;
    const QPointer<ScheduledTasksModel> model(m_model);
    auto *sheet = new SettingsSheet(
        [make = m_services.makeDetail, taskId, model] {
            // The page gets the id and two callbacks, in the order changed, then deleted: a change
            // reloads the list, a deletion is passed on to the model. Both capture the guarded
            // model rather than this view.
            return make(
                taskId,
                [model] {
                    if (model)
                        model->reload();
                },
                [model] {
                    if (model)
                        model->detailDeleted();
                });
        },
        window());
    sheet->setObjectName(QStringLiteral("automation-detail-sheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setMinimumHeight(automationsDetailMinimumHeight);
    // "Done" accepts; the window's own dismissal rejects.
    connect(sheet, &QDialog::accepted, this, [model] {
        // Runs only for an accepted sheet. Any other dismissal reaches the model through the
        // callback given in presentDetail().
        if (model)
            model->closeDetail(AnalyticsEntryPoint::inlineContent);
    });
    visitWhenShown(*sheet, [model] {
        if (model)
            model->detailShown();
    });
    return sheet;
}

// Opens the question only while the model has both a deletion pending and an attempt for it; if
// either is missing, the key is empty and no box is wanted.
void ScheduledTasksView::presentDeleteQuestion()
{
    // The key is the attempt's id, not the automation's, so the question is tied to one attempt
    // rather than to the row it concerns.
    const std::optional<QString> key =
        m_model->deleting() && m_model->deleteAttempt() ? std::optional(m_model->deleteAttempt()->id) : std::nullopt;
    m_deleteQuestion->present(
        key, [this] { return makeDeleteQuestion(); },
        [model = QPointer(m_model)] {
            if (model)
                model->deleteQuestionClosed();
        });
}

// The message is read from the model as the box is made and does not follow later changes.
QDialog *ScheduledTasksView::makeDeleteQuestion()
{
    auto *box = new QMessageBox(window());
    box->setObjectName(QStringLiteral("automation-delete-question"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Delete Automation"));
    setPlainMessageBoxText(*box, QStringLiteral("Delete Automation"), m_model->deleteMessage());
    auto *remove = new DestructiveButton(QStringLiteral("Delete"), 6, box);
    remove->setObjectName(QStringLiteral("automation-delete-confirm"));
    box->addButton(remove, QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    // Return picks Cancel, so deleting takes a click on, or a move to, the other button.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box reports the click before it closes: confirmed first.
    connect(box, &QMessageBox::buttonClicked, box, [model = QPointer(m_model), remove](QAbstractButton *button) {
        // Only the confirmation is handled here. Cancel needs no branch, since closing the box is
        // reported by the callback given in presentDeleteQuestion().
        if (model && button == remove)
            model->confirmDelete();
    });
    return box;
}

} // namespace quorell
