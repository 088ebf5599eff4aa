/*
 * Draws the model's file list as one of four states: loading, failed, listed or empty. fill() is
 * the builder handed to the section body, and the model's changes ask that body to refresh, so no
 * row is updated in place. Opening a file and retrying leave through the callbacks in the inputs,
 * which stay fixed for the life of the widget.
 */
#include "ui/assets/AssetFilesContent.h"

#include "base/text/ByteCountFormatter.h"
#include "models/assets/AssetFile.h"
#include "ui/assets/AssetDetailListRow.h"
#include "ui/assets/AssetSectionBody.h"
#include "ui/design/SmallSpinner.h"
#include "ui/design/Typography.h"
#include "ui/signin/ScreenLabel.h"
#include "ui/thread/ParticipantChip.h"
#include "viewmodels/assets/AssetDetailSectionContent.h"
#include "viewmodels/assets/AssetDetailViewModel.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AssetFilesContent::AssetFilesContent(AssetDetailViewModel &model, Inputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("asset-files"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new AssetSectionBody([this](QWidget &content, QVBoxLayout &column) { fill(content, column); }, this);
    layout->addWidget(body);
    // The body is the connection's context, so the connection ends with the body that the lambda
    // captures.
    connect(&m_model, &AssetDetailViewModel::changed, body, [body](AssetDetailViewModel::Field field) {
        using F = AssetDetailViewModel::Field;
        // These are the three fields that decide the state; changes to other fields leave the rows
        // standing.
        if (field == F::files || field == F::isLoading || field == F::filesErrorMessage)
            body->refresh();
    });
}

// Everything built here is a child of content or of a row inside it, so it goes when content goes.
// Handlers use this as context because they read m_inputs.
void AssetFilesContent::fill(QWidget &content, QVBoxLayout &column)
{
    column.setSpacing(8);
    const QList<AssetFile> files = m_model.visibleFiles();
    // The error counts only as present or absent; the text shown for it is a fixed one, not the
    // model's message.
    switch (assetFilesState(m_model.isLoading(), m_model.filesErrorMessage().has_value(), files)) {
    case AssetFilesState::loading: {
        auto *spinner = new SmallSpinner(&content);
        spinner->setAccessibleName(QStringLiteral("Loading files"));
        inkForeground(*spinner, StoneColor::textTertiary);
        column.addWidget(spinner, 0, Qt::AlignLeft);
        break;
    }
    case AssetFilesState::failed: {
        column.addWidget(
            screenLabel(assetFilesFailedText(), appBody(this), StoneColor::error, Qt::AlignLeft, &content));
        auto *retry = new QPushButton(QStringLiteral("Try Again"), &content);
        retry->setObjectName(QStringLiteral("asset-files-retry"));
        // Keeps Return in a surrounding dialog from pressing this button.
        retry->setAutoDefault(false);
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_inputs.onRetry)
                m_inputs.onRetry();
        });
        column.addWidget(retry, 0, Qt::AlignLeft);
        break;
    }
    case AssetFilesState::listed: {
        // Both are needed: a callback to open with, and content this person can read. Since
        // m_inputs is const, the callback tested here is still set when a button is clicked.
        const bool canOpen = m_inputs.onOpenFile && m_inputs.availability.isReadable();
        for (const AssetFile &file : files) {
            auto *row =
                new AssetDetailListRow(file.fileName, {AssetFile::sizeFormatter().text(file.sizeBytes)}, &content);
            if (canOpen) {
                QToolButton *open = plainSymbolButton(u"eye", symbolSide(this, TextStyle::body), StoneColor::accent,
                    assetFilePreviewName(file), row);
                open->setToolTip(assetFilePreviewName(file));
                // The file is captured by value because the button outlives the local list.
                connect(open, &QToolButton::clicked, this, [this, file] { m_inputs.onOpenFile(file); });
                row->addTrailing(open);
            }
            column.addWidget(row);
        }
        break;
    }
    case AssetFilesState::empty:
        column.addWidget(screenLabel(assetFilesEmptyText(m_inputs.asset.type), appBody(this), StoneColor::textTertiary,
            Qt::AlignLeft, &content));
        break;
    }
}

} // namespace quorell
