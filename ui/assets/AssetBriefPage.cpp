#include "ui/assets/AssetBriefPage.h"

#include "ui/assets/AssetBriefContentView.h"
#include "ui/assets/AssetDetailActionBar.h"
#include "ui/assets/AssetDetailContext.h"
#include "ui/assets/AssetFilesSection.h"
#include "ui/assets/AssetNoteSections.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/assets/AssetSectionLabel.h"
#include "ui/assets/AssetSelectableText.h"
#include "ui/assets/AssetSentToSection.h"
#include "ui/assets/AssetSharedOutsideSection.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "viewmodels/assets/AssetBriefTexts.h"
#include "viewmodels/assets/AssetCustodyNotes.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

QLabel *briefPageText(const QString &text, const QFont &font, StoneColor ink, QWidget &parent)
{
    return screenLabel(text, font, ink, Qt::AlignLeft | Qt::AlignTop, &parent);
}

QLabel *briefPageSelectableText(const QString &text, QWidget &parent)
{
    return assetSelectableText(text, appBody(&parent), StoneColor::text, &parent);
}

// Title, summary line, readers, custody and the deleted-thread note, from
// the pane's current inputs.
void fillBriefPageHeading(AssetDetailPaneModel &pane, QWidget &content, QVBoxLayout &column)
{
    column.setSpacing(8);
    const AssetDetailInputs &inputs = pane.inputs();
    const Asset &asset = inputs.asset;
    QLabel *title = briefPageText(asset.title, appTitle2Semibold(&content), StoneColor::text, content);
    title->setObjectName(QStringLiteral("asset-brief-title"));
    column.addWidget(title);
    column.addWidget(briefPageText(pane.headerSubtitle(), appFootnote(&content), StoneColor::textTertiary, content));
    column.addWidget(
        briefPageText(QStringLiteral("Who can read: ") + assetWhoCanRead(asset.custody, inputs.onlyOwnerCanRead),
            appFootnote(&content), StoneColor::textTertiary, content));
    column.addWidget(
        briefPageText(assetCustodyFooter(asset.custody), appCaption(&content), StoneColor::textSecondary, content));
    if (inputs.threadWasDeleted)
        column.addWidget(
            briefPageText(assetDeletedThreadNote(), appFootnote(&content), StoneColor::textTertiary, content));
}

// The header: the heading, the action bar (made once, so its menus and focus
// survive new inputs) and the proposal note.
QWidget *briefPageHeader(AssetDetailPaneModel &pane, QWidget &parent)
{
    auto *header = new QWidget(&parent);
    header->setObjectName(QStringLiteral("asset-brief-header"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *heading = new AssetSectionBody(
        [&pane](QWidget &content, QVBoxLayout &lines) { fillBriefPageHeading(pane, content, lines); }, header);
    column->addWidget(heading);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(8);
    bar->addWidget(new AssetDetailActionBar(pane, AssetDetailActionBar::Form::briefPage, header), 0, Qt::AlignVCenter);
    bar->addStretch(1);
    column->addLayout(bar);
    auto *note = new AssetSectionBody(
        [&pane](QWidget &content, QVBoxLayout &lines) {
            if (const QString text = assetProposalNote(pane.inputs()); !text.isEmpty())
                lines.addWidget(briefPageText(text, appFootnote(&content), StoneColor::textTertiary, content));
        },
        header);
    column->addWidget(note);
    QObject::connect(&pane, &AssetDetailPaneModel::changed, header, [heading, note](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs) {
            heading->refresh();
            note->refresh();
        }
    });
    return header;
}

// The brief, its substitute while it is read or when it cannot be, or the
// description as it stands.
void fillBriefPageBrief(const AssetDetailContext &context, QWidget &content, QVBoxLayout &column)
{
    const AssetDetailPaneModel &pane = context.pane;
    const Asset &asset = pane.inputs().asset;
    const AssetBriefBlock block =
        assetBriefBlock(asset, pane.decodedBriefAssetId(), pane.briefDecodeFailed(), pane.decodedBrief());
    switch (block.kind) {
    case AssetBriefBlock::Kind::loading: {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        auto *spinner = new SmallSpinner(&content);
        inkForeground(*spinner, StoneColor::textTertiary);
        row->addWidget(spinner);
        row->addWidget(
            briefPageText(QStringLiteral("Loading brief\u2026"), appBody(&content), StoneColor::textTertiary, content));
        row->addStretch(1);
        column.addLayout(row);
        break;
    }
    case AssetBriefBlock::Kind::unstructured:
        column.setSpacing(8);
        column.addWidget(briefPageText(QStringLiteral("Unstructured brief"),
            appFont(&content, TextStyle::footnote, FontWeight::semibold), StoneColor::textTertiary, content));
        if (block.text)
            column.addWidget(briefPageSelectableText(*block.text, content));
        else
            column.addWidget(
                briefPageText(assetBriefUnreadableText(), appBody(&content), StoneColor::textTertiary, content));
        break;
    case AssetBriefBlock::Kind::description:
        if (block.text)
            column.addWidget(briefPageSelectableText(*block.text, content));
        break;
    case AssetBriefBlock::Kind::structured:
        column.addWidget(new AssetBriefContentView(*block.brief, context.views, &content));
        break;
    }
}

} // namespace

AssetBriefPage::AssetBriefPage(const AssetDetailContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AssetBriefPage"));
    auto *frame = new QHBoxLayout(this);
    frame->setContentsMargins(24, 24, 24, 24);
    auto *page = new QWidget(this);
    page->setMaximumWidth(maximumColumnWidth);
    // At most 900 wide at the leading edge; the rest of the width stays empty.
    // No alignment: an aligned item would lose its wrapped labels' heights.
    frame->addWidget(page, 100);
    frame->addStretch(1);
    auto *stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);

    AssetDetailPaneModel &pane = context.pane;
    stack->addWidget(briefPageHeader(pane, *page));

    auto *files = new QWidget(page);
    auto *filesStack = new QVBoxLayout(files);
    filesStack->setContentsMargins(0, 0, 0, 0);
    filesStack->setSpacing(8);
    filesStack->addWidget(new AssetSectionLabel(QStringLiteral("Files"), files));
    filesStack->addWidget(makeAssetFilesContent(context, files));
    stack->addWidget(files);
    stack->addWidget(makeAssetSharedOutsideBlock(context, page));
    stack->addWidget(makeAssetSentToBlock(context, page));

    // The context lives as long as the pane that holds this page.
    const AssetDetailContext *held = &context;
    auto *brief = new AssetSectionBody(
        [held](QWidget &content, QVBoxLayout &column) { fillBriefPageBrief(*held, content, column); }, page);
    brief->setObjectName(QStringLiteral("asset-brief-block"));
    stack->addWidget(brief);

    connect(&pane, &AssetDetailPaneModel::changed, brief, [brief](AssetDetailPaneModel::Field field) {
        if (field == AssetDetailPaneModel::Field::inputs || field == AssetDetailPaneModel::Field::brief)
            brief->refresh();
    });
}

} // namespace quorell
