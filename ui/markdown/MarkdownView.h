#pragma once

#include <QtWidgets/QWidget>

namespace quorell {

// The markdown text of one message: runs of prose as one selectable text,
// code, tables and images as views of their own between them. What it shows
// is a function of its three inputs alone.
class MarkdownView final : public QWidget
{
    Q_OBJECT

public:
    explicit MarkdownView(QWidget *parent = nullptr);

    // Rebuilds only when an input changed; a streaming text re-lays out only
    // the blocks that changed.
    void setInputs(const QString &text, bool isStreaming, bool compact);

    const QString &text() const { return m_text; }
    bool isStreaming() const { return m_isStreaming; }
    bool isCompact() const { return m_compact; }

private:
    QString m_text;
    bool m_isStreaming = false;
    bool m_compact = false;
};

} // namespace quorell
