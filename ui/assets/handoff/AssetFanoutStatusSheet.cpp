/*
 * Shows the progress of a fan-out in a dialog whose toolbar stays while the form below it is
 * replaced on each change of the status model. Clicks go to the sheet's model, and rebuild() turns
 * the resulting status into a fresh set of sections. Polling is tied to visibility: it starts in
 * showEvent() and stops in hideEvent(). Done and the model's own request to dismiss both end in
 * reject().
 */
#include "ui/assets/handoff/AssetFanoutStatusSheet.h"

#include "services/assets/fanout/AssetFanoutStatusPresentation.h"
#include "ui/assets/handoff/AssetFanoutRows.h"
#include "ui/assets/handoff/AssetFanoutStatusAgentRow.h"
#include "ui/design/DestructiveButton.h"
#include "ui/design/StoneToolbarButton.h"
#include "ui/design/ToolbarChrome.h"
#include "ui/design/Typography.h"
#include "ui/settings/SettingsForm.h"
#include "ui/timeline/TimelineRowLabel.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

constexpr int kFanoutStatusMinimumSide = 420;
// The opening size; against the minimum side of 420 it leaves the reader 60 pixels to shrink in
// width and 100 in height.
constexpr QSize kFanoutStatusIdealSize{480, 520};

} // namespace

AssetFanoutStatusSheet::AssetFanoutStatusSheet(AssetFanoutStatusRequest request, QList<Role> roles, Services services,
    QWidget *parent)
    : QDialog(parent)
    , m_model(new AssetFanoutStatusSheetModel(std::move(request), std::move(roles), std::move(services), this))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("AssetFanoutStatusSheet"));
    setWindowTitle(QStringLiteral("Agents' Status"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(kFanoutStatusMinimumSide, kFanoutStatusMinimumSide);
    resize(kFanoutStatusIdealSize);

    auto *chrome = new ToolbarChrome(this);
    chrome->addTitle(QStringLiteral("Agents' Status"));
    auto *done = new QPushButton(QStringLiteral("Done"));
    done->setObjectName(QStringLiteral("asset-fanout-status-done"));
    // Push buttons in a dialog are auto-default, so without this Enter could press Done and close
    // the sheet.
    done->setAutoDefault(false);
    // Done, Escape and the model's dismissal all give the same Rejected result, so a caller cannot
    // tell them apart by the result code.
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    chrome->addItem(done, ToolbarPlacement::confirmationAction);
    auto *refresh = new StoneToolbarButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Refresh"),
        stoneColor(StoneColor::text));
    refresh->setObjectName(QStringLiteral("asset-fanout-status-refresh"));
    refresh->setToolTip(QStringLiteral("Refresh (Ctrl+R)"));
    connect(refresh, &QAbstractButton::clicked, m_model, &AssetFanoutStatusSheetModel::refresh);
    // The sheet's own action, so the shortcut works wherever its focus is.
    auto *refreshShortcut = new QAction(QStringLiteral("Refresh"), this);
    refreshShortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(refreshShortcut, &QAction::triggered, m_model, &AssetFanoutStatusSheetModel::refresh);
    // Having the sheet as parent only gives the action an owner; its shortcut is not active until
    // it is added to a widget.
    addAction(refreshShortcut);
    chrome->addItem(refresh, ToolbarPlacement::primaryAction);

    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(chrome);
    // Fills the form once by hand from what the model holds now, since the change signal is
    // connected only below. It must come after the toolbar is added, because the first form is
    // appended beneath it.
    rebuild();

    connect(&m_model->status(), &AssetFanoutStatusModel::changed, this, &AssetFanoutStatusSheet::rebuild);
    connect(m_model, &AssetFanoutStatusSheetModel::dismissRequested, this, &QDialog::reject);
}

AssetFanoutStatusSheet::~AssetFanoutStatusSheet() = default;

void AssetFanoutStatusSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_model->startPolling();
}

void AssetFanoutStatusSheet::hideEvent(QHideEvent *event)
{
    // Stops the reads before the base class handles the event, so a hidden sheet leaves no polling
    // behind.
    m_model->stopPolling();
    QDialog::hideEvent(event);
}

// Builds the complete new form first and swaps it in at the end. A response gives the batch,
// agents and stop sections, while the loading section needs both response and error to be absent.
// The error section is decided separately: a failed first read shows the error alone, and an error
// beside an existing response appears below the agents.
void AssetFanoutStatusSheet::rebuild()
{
    // Made anew on each change, at the place the reader had scrolled to.
    const int scrolled = m_form ? m_form->verticalScrollBar()->value() : 0;
    auto *form = new SettingsForm(this);
    form->setObjectName(QStringLiteral("asset-fanout-status-form"));
    const AssetFanoutStatusModel &status = m_model->status();

    if (const std::optional<AssetsAPI::FanoutResponse> &response = status.response()) {
        SettingsFormSection *batch = form->addSection();
        const bool reviewed = response->sourceReviewed;
        // The symbol tells whether the source was reviewed, while the text beside it tells the
        // batch status; the two vary independently.
        batch->addRow(assetFanoutSymbolRow(reviewed ? QStringLiteral("checkmark.seal.fill")
                                                    : QStringLiteral("exclamationmark.triangle.fill"),
            fanoutstatus::statusSummary(response->status), StoneColor::text, appBodyMedium(this),
            QStringLiteral("asset-fanout-status-batch"), batch));
        QLabel *source = timelineRowLabel(appCaption(this), StoneColor::textTertiary, batch);
        source->setObjectName(QStringLiteral("asset-fanout-status-source"));
        source->setText(reviewed ? QStringLiteral("Source approved") : QStringLiteral("Source proposed, not reviewed"));
        batch->addRow(source);

        SettingsFormSection *agents = form->addSection(QStringLiteral("Agents"));
        for (const AssetsAPI::FanoutChild &agent : response->children) {
            const QString name = fanoutstatus::agentName(agent.roleId, m_model->roles());
            // The row's callbacks hold a guarded pointer and their own copy of the agent's record.
            // A click after the model is gone then does nothing, and none depends on the
            // response's list, which a later read may replace.
            const QPointer<AssetFanoutStatusSheetModel> model(m_model);
            agents->addRow(new AssetFanoutStatusAgentRow(agent, name, status.isWorking(),
                {.openThread =
                        [model, agent] {
                            if (model)
                                model->openThread(agent);
                        },
                    .stop =
                        [model, agent] {
                            if (model)
                                model->stopAgent(agent);
                        }},
                agents));
        }

        if (status.canStopAll()) {
            SettingsFormSection *stopAll = form->addSection({},
                QStringLiteral("Agents that already finished keep their replies. Agents that didn't start won't "
                               "start later."));
            auto *button = new DestructiveButton(QStringLiteral("Stop All Remaining"), 6, stopAll);
            button->setObjectName(QStringLiteral("asset-fanout-stop-all"));
            // The same working flag also disables each row's Stop, so a second stop cannot be
            // started from this form while one is under way.
            button->setEnabled(!status.isWorking());
            connect(button, &QAbstractButton::clicked, m_model, &AssetFanoutStatusSheetModel::stopAll);
            stopAll->addRow(button);
        }
    } else if (!status.errorMessage()) {
        // Reached when there is neither an answer nor an error to show, as before the first read
        // has finished.
        SettingsFormSection *loading = form->addSection();
        auto *row = new QWidget(loading);
        row->setObjectName(QStringLiteral("asset-fanout-status-loading"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *spinner = new QProgressBar(row);
        // An equal minimum and maximum of 0 turns the bar into a busy indicator without a
        // percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setMaximumWidth(80);
        line->addWidget(spinner);
        auto *text = new QLabel(QStringLiteral("Reading the agents' status…"), row);
        text->setTextFormat(Qt::PlainText);
        line->addWidget(text, 1);
        loading->addRow(row);
    }

    if (const std::optional<QString> &message = status.errorMessage()) {
        SettingsFormSection *error = form->addSection();
        error->addRow(assetFanoutSymbolRow(QStringLiteral("exclamationmark.triangle"), *message, StoneColor::error,
            appBody(this), QStringLiteral("asset-fanout-status-error"), error));
    }

    if (m_form) {
        // The new form takes over the old one's slot in the column, including the stretch of 1
        // given when the first form was added.
        delete m_column->replaceWidget(m_form, form); // the old form's item is ours
        // Deletion waits for the event loop because a change may be signalled while a button of
        // the old form is still handling its click; deleting the form at once would destroy that
        // button under its own handler.
        m_form->deleteLater();
        // Until it is deleted the old form is still a child of the sheet but no longer in the
        // layout, so it would stay visible at its old place.
        m_form->hide();
    } else {
        m_column->addWidget(form, 1);
    }
    m_form = form;
    m_form->verticalScrollBar()->setValue(scrolled);
}

} // namespace quorell
