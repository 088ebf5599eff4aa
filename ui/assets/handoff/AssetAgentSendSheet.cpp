/*
 * Hosts one of two send forms in a dialog and swaps them when the model's choice changes. A pick
 * travels from the picker to the model, whose choiceChanged signal runs showForm(), which retires
 * the old form and builds the other over the model's coordinator. Closing has two paths: the
 * person's Escape or window close waits for a running send, while a form's own request goes
 * through at once.
 */
#include "ui/assets/handoff/AssetAgentSendSheet.h"

#include "ui/assets/handoff/AssetAgentSendChoicePicker.h"
#include "ui/assets/handoff/AssetHandoffSheet.h"
#include "ui/assets/handoff/AssetHandoffSourceSummary.h"
#include "ui/design/SheetWindow.h"
#include "ui/design/StonePalette.h"
#include "viewmodels/assets/handoff/AssetAgentSendSheetModel.h"
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr QSize assetAgentSendMinimumSize{440, 560};
constexpr QSize assetAgentSendIdealSize{520, 680};

} // namespace

AssetAgentSendSheet::AssetAgentSendSheet(AssetAgentSendSheetModel *model, Services services,
    AssetHandoffSheetModel::Completion onCompleted, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_services(std::move(services))
    , m_onCompleted(std::move(onCompleted))
    , m_column(new QVBoxLayout(this))
{
    m_model->setParent(this);
    setObjectName(QStringLiteral("AssetAgentSendSheet"));
    setWindowTitle(QStringLiteral("Send to Agent"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(assetAgentSendMinimumSize);
    // The ideal size, within the window it opens over when that is larger than the least.
    const QSize room = parent ? parent->window()->size() - QSize(24, 24) : assetAgentSendIdealSize;
    // Each side is held between the least and the ideal: over a 500 × 900 window the room is 476 ×
    // 876, so the sheet opens at 476 × 680.
    resize(std::clamp(room.width(), assetAgentSendMinimumSize.width(), assetAgentSendIdealSize.width()),
        std::clamp(room.height(), assetAgentSendMinimumSize.height(), assetAgentSendIdealSize.height()));
    paintSheetBackground(*this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    connect(m_model, &AssetAgentSendSheetModel::choiceChanged, this, &AssetAgentSendSheet::showForm);
    // Only once the sheet is gone does a fan-out still sending stop; hiding never stops it.
    connect(this, &QDialog::finished, this, [this] {
        if (m_fanout)
            m_fanout->cancelSend();
    });
    showForm();
}

AssetAgentSendSheet::~AssetAgentSendSheet()
{
    // The model is a child and so is deleted only after this class's own members are gone. Cutting
    // its connections here keeps a late signal from reaching showForm() then.
    m_model->disconnect(this);
}

void AssetAgentSendSheet::showForm()
{
    if (m_form) {
        m_form->hide();
        // Deleted later, not now: the switch may have started in the picker handed to this very
        // form, and that picker's handler still has work to do once showForm() returns.
        m_form->deleteLater();
        m_form = nullptr;
        // Points to the same widget as m_form when the fan-out is shown, so both are cleared; the
        // finished handler would otherwise use a deleted form.
        m_fanout = nullptr;
    }
    const AssetHandoffSheetRequest &request = m_model->request();
    // Both forms' own state starts afresh; what the coordinators hold stays.
    auto *picker = new AssetAgentSendChoicePicker(m_model->choice());
    connect(picker, &AssetAgentSendChoicePicker::picked, m_model, [this, picker](AssetAgentSendChoice choice) {
        m_model->setChoice(choice);
        // The model may keep its former choice. The picker is then set back, so that it does not
        // show a form that isn't there.
        if (m_model->choice() != choice)
            picker->setChoice(m_model->choice());
    });
    auto *summary = new AssetHandoffSourceSummary(request.asset, AssetHandoffSheetPresentation::of(request.asset),
        m_services.views);

    if (m_model->choice() == AssetAgentSendChoice::one) {
        auto *form = new AssetHandoffSheet(
            new AssetHandoffSheetModel(m_services.oneAgent, m_model->oneAgent(), request, m_onCompleted), this);
        form->setLeadingSections(picker, summary);
        // Calls the base class on purpose: the override below would refuse if the model still
        // counted the send as running.
        connect(form, &AssetHandoffSheet::dismissRequested, this, [this] { QDialog::reject(); });
        m_form = form;
    } else {
        auto *form = new AssetFanoutSheet(*m_model->severalAgents(), request, m_services.severalAgents, this);
        form->setLeadingSections(picker, summary);
        connect(form, &AssetFanoutSheet::dismissRequested, this, [this] { QDialog::reject(); });
        m_fanout = form;
        m_form = form;
    }
    m_column->addWidget(m_form);
    m_form->show();
}

void AssetAgentSendSheet::reject()
{
    // Escape and the window's close wait while a send runs.
    if (m_model->isSubmitting())
        return;
    QDialog::reject();
}

void AssetAgentSendSheet::closeEvent(QCloseEvent *event)
{
    // Tested before the base class sees the event, since QDialog turns a close into a reject.
    if (m_model->isSubmitting()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace quorell
