#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

class SettingsFormSection;

// A section of an app's detail page drawn from what the model publishes:
// it is built anew only when what it shows changed, so a row under the
// pointer stays the same widget across publishes that leave it alone.
class WyrleAppBoundSection final : public QWidget
{
    Q_OBJECT

public:
    struct Parts
    {
        // Everything the section shows, as one comparable text.
        std::function<QString()> shown;
        // Fills a fresh section: its rows and its footer.
        std::function<void(SettingsFormSection &section)> build;
    };

    WyrleAppBoundSection(const QString &header, Parts parts, QWidget *parent = nullptr);
    ~WyrleAppBoundSection() override;

    void refresh();
    SettingsFormSection *section() const { return m_section; }

private:
    QString m_header;
    Parts m_parts;
    QString m_shown;
    SettingsFormSection *m_section = nullptr;
};

} // namespace quorell
