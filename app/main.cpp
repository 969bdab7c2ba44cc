#include "core/settingsstore.h"
#include "core/sharedstate.h"
#include "printing/databaseprintservice.h"
#include "shell/appcontext.h"
#include "shell/clock.h"
#include "shell/mdiform1.h"
#include "shell/preferences.h"
#include "widgets/messagesink.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel2008"));
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(QV_VERSION_MAJOR).arg(QV_VERSION_MINOR).arg(QV_VERSION_PATCH));

    using namespace quorvel;
    const QString appFolder = QApplication::applicationDirPath();
    SharedState state;
    DialogMessageSink messages;
    DatabasePrintService printing(appFolder + QStringLiteral("/Crysprin.mdb"), appFolder, messages);
    SettingsStore settings(state, messages);
    AppContext context{state, messages, printing, settings, appFolder};
    Preferences preferences(Preferences::defaultPath());
    const SystemClock clock;

    MDIForm1 mainWindow(context, preferences, clock);
    mainWindow.startUp();
    return QApplication::exec();
}
