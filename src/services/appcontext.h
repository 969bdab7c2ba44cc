#pragma once

#include <QString>

namespace quorvel {

struct SharedState;
class FileChooser;
class MessageSink;
class Preferences;
class PrintService;
class SettingsStore;

// What every calculator window is handed when it is created; all owned by the application.
struct AppContext {
    SharedState& state;
    MessageSink& messages;
    PrintService& printing;
    SettingsStore& settings;
    QString appFolder;                  // where report templates and help lie, without a trailing separator
    QString databaseFolder = {};        // where the two databases are used; the same as appFolder when empty
    FileChooser* files = nullptr;       // the "save as" dialogs; the standard dialog when none is given
    Preferences* preferences = nullptr; // the user's own choices; none in a test that keeps none
};

} // namespace quorvel
