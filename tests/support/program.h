#pragma once

#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/clock.h"
#include "services/databaseprintservice.h"
#include "services/preferences.h"
#include "services/settingsstore.h"
#include "shell/mdiform1.h"
#include "support/printfixture.h"
#include "support/testsupport.h"
#include "windows/common/reportpreview.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPrinterInfo>

#include <memory>

namespace quorvel::test {

// Past the morning, so the main window shows no start-up hint.
class QuarterPastClock final : public Clock {
public:
    QTime currentTime() const override { return {10, 16}; }
};

// The program as main() puts it together, over private copies of the delivered files and on a
// machine without printers, so a direct print goes to the PDF file the user names. Its messages go
// to `shownMessages` when given, else `recording` keeps them. A test of the windows alone opens
// them itself, without the main window.
struct Program {
    enum class Start { MainWindow, WindowsAlone };

    explicit Program(Start start = Start::MainWindow, MessageSink* shownMessages = nullptr)
        : messages(shownMessages != nullptr ? *shownMessages : recording)
        , printing(fixture.databasePath(), fixture.folder(), messages, files, makeReportPreview)
        , settings(state, messages)
        , context{state, messages, printing, settings, fixture.folder(), fixture.folder()}
        , preferences(QDir(fixture.folder()).filePath(QStringLiteral("quorvel.ini"))) {
        const QString settingsCopy = QDir(fixture.folder()).filePath(QStringLiteral("Settings.mdb"));
        QFile::copy(programFolder() + QStringLiteral("/Settings.mdb"), settingsCopy);
        QFile::setPermissions(settingsCopy, QFile::ReadOwner | QFile::WriteOwner);
        state.settingsDbPath = settingsCopy.toStdString();
        printing.printer().setPrinterLookup([] { return QList<QPrinterInfo>(); });
        if (start == Start::MainWindow) {
            preferences.setViewAbout(false);
            mainWindow = std::make_unique<MDIForm1>(context, preferences, clock);
            mainWindow->startUp();
        }
    }
    ~Program() { mainWindow.reset(); } // the windows go before what they were handed
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    PrintFixture fixture;
    SharedState state;
    RecordingMessageSink recording;
    MessageSink& messages;
    RecordingFileChooser files;
    DatabasePrintService printing;
    SettingsStore settings;
    AppContext context;
    Preferences preferences;
    const QuarterPastClock clock;
    std::unique_ptr<MDIForm1> mainWindow;
};

} // namespace quorvel::test
