#pragma once

#include "widgets/filechooser.h"
#include "widgets/messagesink.h"

#include <QList>
#include <QString>

namespace quorvel::test {

// Records messages instead of showing them, so a test can assert text, title and icon, and
// whether the hourglass was still on while the message would have waited for the user.
class RecordingMessageSink final : public MessageSink {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
        bool underHourglass = false;
    };
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    // Recorded as messages too; answered with `answer`.
    bool ask(QWidget* parent, const QString& title, const QString& text) override;
    QList<Message> messages;
    bool answer = true;
};

// Answers every file dialog with `answer` (empty: the user cancelled) and records what was asked.
class RecordingFileChooser final : public FileChooser {
public:
    struct Question {
        QString caption;
        QStringList filters;
        bool underHourglass = false;
        QString suggested;
    };
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QStringList& filters, QString* chosenFilter = nullptr) override;
    QString answer;
    QList<Question> questions;
};

} // namespace quorvel::test

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/printservice.h"
#include "services/settingsstore.h"

namespace quorvel::test {

// Keeps what a window asked to print instead of printing it.
class RecordingPrintService final : public PrintService {
public:
    struct Request {
        QString table;
        PrintRecord record;
        QString templateFile;
        QString previewTitle;
        int destination;
        PrintLanguage language;
        std::vector<TraceStep> working;
    };
    bool printRecord(QWidget* parent, const PrintJob& job, int destination) override;
    void setUpPrinter(QWidget* parent) override;
    QList<Request> requests;
    int printerSetups = 0;
};

} // namespace quorvel::test

namespace quorvel::test {

// Everything a window is handed, with recorded messages and prints and a private copy of the
// delivered settings database in `folder`.
struct TestContext {
    explicit TestContext(const QString& folder);
    SharedState state;
    RecordingMessageSink messages;
    RecordingPrintService printing;
    SettingsStore settings;
    AppContext context;
};

} // namespace quorvel::test
