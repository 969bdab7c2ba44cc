// Renders the main window with each calculator open, as a new user sees it, into PNG files:
// the pictures of the README. Runs on any Qt platform, the offscreen one included.
#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/clock.h"
#include "services/databaseprintservice.h"
#include "services/preferences.h"
#include "services/settingsstore.h"
#include "shell/calculators.h"
#include "shell/mdiform1.h"
#include "widgets/filechooser.h"
#include "widgets/messagesink.h"
#include "windows/common/reportpreview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <iostream>

namespace {

using namespace quorvel;

class NoonClock final : public Clock {
public:
    // A fixed 12:01 keeps whatever the window derives from the clock the same in every run.
    QTime currentTime() const override { return QTime(12, 1); }
};

// Returns false if the calculator does not open or its PNG cannot be written. The file takes the
// window name, so names must be unique within a run.
bool saveCalculator(MDIForm1& window, const QString& name, const QString& folder) {
    QWidget* calculator = window.openCalculator(name);
    if (!calculator) {
        return false;
    }
    auto* host = qobject_cast<QMdiSubWindow*>(calculator->parentWidget());
    host->move(8, 8);
    const QSize needed = host->size() + QSize(16, 16);
    // Grow the window by its own frame around the MDI area, so the calculator fits with 8 pixels
    // free on each side. expandedTo takes the larger value per dimension, so the window never
    // shrinks: a 600x400 calculator needs 616x416, and with 20x80 of surroundings an 800x480
    // window becomes 800x496.
    window.resize(window.size().expandedTo(needed + (window.size() - window.mdiArea()->size())));
    // Let the pending resize and layout events run before the grab.
    QApplication::processEvents();
    const bool saved = window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    // Close it so the next picture shows one calculator only.
    host->close();
    QApplication::processEvents();
    return saved;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Checked after QApplication is built, because that removes Qt's own options, such as
    // -platform, from argc.
    if (argc != 2) {
        std::cerr << "usage: qv-screenshots OUTPUT_FOLDER\n";
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(output);
    const QString appFolder = QApplication::applicationDirPath();
    // Work on copies, so the pictures never change the delivered databases.
    QTemporaryDir work;
    QFile::copy(appFolder + QStringLiteral("/Settings.mdb"), work.filePath(QStringLiteral("Settings.mdb")));
    QFile::copy(appFolder + QStringLiteral("/Crysprin.mdb"), work.filePath(QStringLiteral("Crysprin.mdb")));

    // Locals are destroyed in reverse order: the window goes first, then the services handed to
    // it, and the temporary folder after them.
    SharedState state;
    DialogMessageSink messages;
    DialogFileChooser files;
    DatabasePrintService printing(work.filePath(QStringLiteral("Crysprin.mdb")), appFolder, messages, files,
                                  makeReportPreview);
    SettingsStore settings(state, messages);
    AppContext context{state, messages, printing, settings, appFolder, work.path()};
    Preferences preferences(work.filePath(QStringLiteral("quorvel.ini")));
    preferences.setViewAbout(false);
    const NoonClock clock;
    MDIForm1 window(context, preferences, clock);
    // The sink has to exist before the window, so its owner can only be set here.
    messages.setOwner(&window);
    window.startUp();
    window.grab().save(QDir(output).filePath(QStringLiteral("MDIForm1.png")));

    int failures = 0;
    for (const CalculatorEntry& entry : calculatorEntries()) {
        if (saveCalculator(window, entry.windowName, output)) {
            std::cout << entry.windowName.toStdString() << ".png\n";
        } else {
            std::cerr << "could not picture " << entry.windowName.toStdString() << '\n';
            // A failure is counted and the loop goes on, so one run reports each calculator that
            // failed.
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
