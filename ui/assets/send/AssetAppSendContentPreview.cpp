/*
 * Shows one of three blocks, the opening line, the failure with its retry button, or the scrolling
 * text, according to the coordinator's phase. The constructor builds all three and refresh
 * switches between them each time the model reports a change. Try Again goes straight to the
 * model, whose next change signal brings the view up to date. The text's height depends on its
 * content and the widget's width, so both refresh and resizeEvent lead to fitPreviewHeight.
 */
#include "ui/assets/send/AssetAppSendContentPreview.h"

#include "models/assets/Deck.h"
#include "ui/assets/AssetMonospacedFont.h"
#include "ui/assets/AssetSelectableText.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/send/AssetAppSendSheetModel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

using AppSendPreviewKind = AssetAppSendCoordinator::Phase::Kind;

// Google Slides gets an outline made from the deck's slides; every other destination gets the
// coordinator's Markdown.
QString appSendPreviewText(const AssetAppSendCoordinator &coordinator)
{
    if (coordinator.destination() == AssetSendDestination::googleSlides)
        return Deck::plainTextOutline(coordinator.deckSlides());
    return coordinator.markdown();
}

} // namespace

AssetAppSendContentPreview::AssetAppSendContentPreview(AssetAppSendSheetModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_opening = new QWidget(this);
    m_opening->setObjectName(QStringLiteral("asset-app-send-opening"));
    auto *openingLine = new QHBoxLayout(m_opening);
    openingLine->setContentsMargins(0, 0, 0, 0);
    openingLine->setSpacing(8);
    openingLine->addWidget(new SmallSpinner(m_opening), 0, Qt::AlignVCenter);
    openingLine->addWidget(screenLabel(QStringLiteral("Opening the asset…"), appBody(this), StoneColor::textSecondary,
                               Qt::AlignLeft | Qt::AlignVCenter, m_opening),
        1);
    m_opening->setAccessibleName(QStringLiteral("Opening the asset…"));
    column->addWidget(m_opening);

    m_failure = new QWidget(this);
    auto *failure = new QVBoxLayout(m_failure);
    failure->setContentsMargins(0, 0, 0, 0);
    failure->setSpacing(8);
    m_reason = screenLabel(QString(), appBody(this), StoneColor::error, Qt::AlignLeft, m_failure);
    m_reason->setObjectName(QStringLiteral("asset-app-send-load-error"));
    failure->addWidget(m_reason);
    m_retry = new SecondaryButton(QStringLiteral("Try Again"), 6, m_failure);
    m_retry->setObjectName(QStringLiteral("asset-app-send-reload"));
    m_retry->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    connect(m_retry, &QPushButton::clicked, &m_model, &AssetAppSendSheetModel::reload);
    failure->addWidget(m_retry, 0, Qt::AlignLeft);
    column->addWidget(m_failure);

    m_preview = new QScrollArea(this);
    m_preview->setObjectName(QStringLiteral("asset-app-send-content"));
    m_preview->setAccessibleName(QStringLiteral("What will be sent"));
    m_preview->setFrameShape(QFrame::NoFrame);
    m_preview->setWidgetResizable(true);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // This cap holds until fitPreviewHeight first sets a fixed height, which replaces it.
    m_preview->setMaximumHeight(maximumPreviewHeight);
    // The row's surface shows through: the scroll area paints no base of its own.
    m_preview->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget below takes ownership of the label.
    m_text = assetSelectableText(QString(), assetMonospacedFootnote(), StoneColor::text, nullptr);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setAutoFillBackground(false);
    m_preview->setWidget(m_text);
    column->addWidget(m_preview);

    connect(&m_model, &AssetAppSendSheetModel::changed, this, &AssetAppSendContentPreview::refresh);
    // The signal only tells of later changes, so the present phase has to be applied once here.
    refresh();
}

void AssetAppSendContentPreview::refresh()
{
    const AssetAppSendCoordinator &coordinator = m_model.coordinator();
    const AssetAppSendCoordinator::Phase &phase = coordinator.phase();
    m_opening->setVisible(phase.kind == AppSendPreviewKind::loading);
    const bool failed = phase.kind == AppSendPreviewKind::loadFailed;
    m_failure->setVisible(failed);
    m_reason->setText(failed ? phase.reason : QString());
    // A screen reader on the retry button also gets the reason. This reads the label, so it must
    // come after the label's text is set.
    m_retry->setAccessibleDescription(m_reason->text());
    // Every phase other than loading and loadFailed shows the text, so it stays up while a send
    // runs or after one fails.
    const bool previews = !failed && phase.kind != AppSendPreviewKind::loading;
    m_preview->setVisible(previews);
    // Outside those phases the text is emptied, so a reload does not keep the former content in
    // the hidden label.
    const QString text = previews ? appSendPreviewText(coordinator) : QString();
    // Height follows from text and width alone, so a change signal that leaves the text as it was
    // needs no new fit.
    if (m_text->text() != text) {
        m_text->setText(text);
        fitPreviewHeight();
    }
}

void AssetAppSendContentPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width wraps the text differently. Setting the height here settles at once, because a
    // resize that keeps the width computes the same height again.
    fitPreviewHeight();
}

void AssetAppSendContentPreview::fitPreviewHeight()
{
    // As tall as the text at this width, up to the cap: a short text leaves no empty box.
    const int textHeight = m_text->heightForWidth(std::max(1, width()));
    m_preview->setFixedHeight(std::clamp(textHeight, 1, maximumPreviewHeight));
}

} // namespace quorell
