#include "services/preferences.h"

#include <QSettings>
#include <QStandardPaths>

namespace quorvel {
namespace {
const QString viewAboutKey = QStringLiteral("ViewAbout");
const QString geometryKey = QStringLiteral("MainWindowGeometry");
} // namespace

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

QByteArray Preferences::mainWindowGeometry() const {
    return QSettings(m_iniPath, QSettings::IniFormat).value(geometryKey).toByteArray();
}

void Preferences::setMainWindowGeometry(const QByteArray& geometry) {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(geometryKey, geometry);
    settings.sync();
}

} // namespace quorvel
