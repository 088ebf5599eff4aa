/*
 * Builds a column of attachment cards once, in the constructor, and keeps no pointer to any of it.
 * Each row is a card that takes the spare width and, with showRemove, a button beside it. A click
 * only calls the owner's action with the attachment's id, so the row stays until the owner
 * replaces the view.
 */
#include "ui/composer/AttachmentsListView.h"

#include "ui/composer/FileAttachmentView.h"
#include "ui/design/PlainSymbolButton.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace quorell {

namespace {

constexpr int kAttachmentsListSpacing = 8;
constexpr int kAttachmentsListRemoveSide = 16;

} // namespace

AttachmentsListView::AttachmentsListView(QList<FileAttachmentDetail> attachments, bool compact, RemoveAction onRemove,
    bool showRemove, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AttachmentsListView"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kAttachmentsListSpacing);
    // One callable shared by every button.
    const auto remove = std::make_shared<const RemoveAction>(std::move(onRemove));
    for (FileAttachmentDetail &attachment : attachments) {
        auto *row = new QHBoxLayout;
        row->setSpacing(kAttachmentsListSpacing);
        // Copied before the card takes the attachment by move, since the button below still needs
        // the id and the name.
        const QString id = attachment.id;
        const QString name = attachment.name;
        row->addWidget(new FileAttachmentView(std::move(attachment), compact, this), 1);
        if (showRemove) {
            auto *button = new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), kAttachmentsListRemoveSide,
                StoneColor::error, QCoreApplication::translate("AttachmentsListView", "Remove ") + name, this);
            button->setObjectName(QStringLiteral("attachment-remove-") + id);
            // The lambda holds the shared action and its own id, because the constructor's locals
            // are gone by the time of a click. Calling an empty std::function would throw, hence
            // the test.
            connect(button, &QAbstractButton::clicked, this, [remove, id] {
                if (*remove)
                    (*remove)(id);
            });
            row->addWidget(button, 0, Qt::AlignVCenter);
        }
        column->addLayout(row);
    }
}

} // namespace quorell
