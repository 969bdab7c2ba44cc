/*
 * Starts the desktop program: it names the application, finds its folders, builds the services,
 * opens the main window and runs the event loop. The services are locals of main, passed to one
 * another by hand, and the window is built last, so it is destroyed first, while what it was given
 * still exists. Trouble with the folders is gathered as text and shown once there is a window to
 * own the message.
 */
#include "calc/sharedstate.h"
#include "services/appcontext.h"
#include "services/clock.h"
#include "services/databaseprintservice.h"
#include "services/datafolders.h"
#include "services/preferences.h"
#include "services/settingsstore.h"
#include "shell/mdiform1.h"
#include "widgets/filechooser.h"
#include "widgets/messagesink.h"
#include "windows/common/reportpreview.h"

#include <QApplication>
#include <QIcon>
#include <QStandardPaths>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Both names must be set before the folders are located, because Qt builds the AppDataLocation
    // path from them.
    QApplication::setApplicationName(QStringLiteral("Quorvel2008"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    // Lets the desktop match the window to the menu entry and its icon (the Wayland app id).
    QApplication::setDesktopFileName(QStringLiteral("quorvel"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(QV_VERSION_MAJOR).arg(QV_VERSION_MINOR).arg(QV_VERSION_PATCH));

    using namespace quorvel;
    const QString programFolder = QApplication::applicationDirPath();
    DataFolders folders =
        locateDataFolders(programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                          folderIsWritable(resourceFolderFor(programFolder)));
    // A problem met here goes on a new line below one already found, so a single warning can show
    // both.
    if (const QString problem = upgradeKeptPrintDatabase(folders); !problem.isEmpty()) {
        folders.problem += (folders.problem.isEmpty() ? QString() : QStringLiteral("\n")) + problem;
    }
    QApplication::setWindowIcon(QIcon(folders.resources + QStringLiteral("/quorvel.png")));

    // These stay above the window in this order: the printing service and the settings store are
    // given the sink, and the context holds pointers to the chooser and the preferences.
    SharedState state;
    DialogMessageSink messages;
    DialogFileChooser files;
    DatabasePrintService printing(folders.databases + QStringLiteral("/Crysprin.mdb"), folders.resources, messages,
                                  files, makeReportPreview);
    SettingsStore settings(state, messages);
    Preferences preferences(Preferences::defaultPath());
    AppContext context{state, messages, printing, settings, folders.resources, folders.databases, &files, &preferences};
    const SystemClock clock;

    MDIForm1 mainWindow(context, preferences, clock);
    // What the services report shows over the main window.
    messages.setOwner(&mainWindow);
    mainWindow.startUp();
    if (!folders.problem.isEmpty()) {
        messages.show(&mainWindow, MessageSink::Icon::Warning, applicationTitle(), folders.problem);
    }
    return QApplication::exec();
}
