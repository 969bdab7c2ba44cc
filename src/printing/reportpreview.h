#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QPrintPreviewWidget;

namespace quorvel {

class MessageSink;

// The preview window of a report: pages as they print, with zoom, print and the export
// ("suitcase") button that saves the report as PDF, OpenDocument text or a web page.
class ReportPreview final : public QDialog {
    Q_OBJECT
public:
    using PrintAction = std::function<std::optional<QString>()>;

    ReportPreview(QString html, const QString& title, MessageSink& messages, PrintAction print,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Saves the report in the format its suffix names (.pdf, .odt, .html or .htm).
    [[nodiscard]] std::optional<QString> exportTo(const QString& path) const;

private:
    void exportWithDialog();
    void printReport();

    QString m_html;
    MessageSink& m_messages;
    PrintAction m_print;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
};

} // namespace quorvel
