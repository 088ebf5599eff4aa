#pragma once

#include "models/memory/SavedDocument.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// "Save to Memory": previews one Notion page or Drive file for a wyrle and
// saves a copy of its text into the wyrle's memory. `dismiss` returns to
// the page that pushed it, after Cancel or a save.
class SaveToMemoryView final : public QWidget
{
    Q_OBJECT

public:
    SaveToMemoryView(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
        std::function<void()> dismiss, QWidget *parent = nullptr);
    ~SaveToMemoryView() override;

private:
    QString m_wyrleId;
    SavedDocumentSource m_source;
    SavedDocumentsServices m_services;
    std::function<void()> m_dismiss;
};

} // namespace quorell
