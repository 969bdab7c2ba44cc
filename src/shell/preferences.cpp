#include "shell/preferences.h"

#include <QSettings>
#include <QStandardPaths>

namespace quorvel {
namespace {
const QString viewAboutKey = QStringLiteral("ViewAbout");
}

Preferences::Preferences(QString iniPath)
    : m_iniPath(std::move(iniPath)) {}

QString Preferences::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/quorvel.ini");
}

// A new installation shows the About window until the user ticks it off.
bool Preferences::viewAbout() const {
    return QSettings(m_iniPath, QSettings::IniFormat).value(viewAboutKey, true).toBool();
}

void Preferences::setViewAbout(bool show) {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(viewAboutKey, show);
    settings.sync();
}

} // namespace quorvel
