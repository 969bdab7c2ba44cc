#pragma once

#include "widgets/messagesink.h"

#include <QList>
#include <QString>

namespace quorvel::test {

// Records messages instead of showing them, so a test can assert text, title and icon.
class RecordingMessageSink final : public MessageSink {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
    };
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    QList<Message> messages;
};

} // namespace quorvel::test

#include "printing/printservice.h"
#include "shell/appcontext.h"
#include "shell/settingsstore.h"
#include "shell/sharedstate.h"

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
    };
    bool printRecord(QWidget* parent, const QString& table, const PrintRecord& record, const QString& templateFile,
                     const QString& previewTitle, int destination) override;
    QList<Request> requests;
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
