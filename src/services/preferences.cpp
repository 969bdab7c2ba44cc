/*
 * Keeps the user's choices in an ini file. Each getter and setter opens its own QSettings on the
 * stored path, so the object caches no value and a read picks up what the last write left in the
 * file. The setters end with sync(), so the change goes to the file before the call returns.
 */
#include "services/preferences.h"

#include <QSettings>
#include <QStandardPaths>

namespace quorvel {
namespace {
// These strings are the file's format: if one changes, values saved under the old key are no
// longer found. A slash makes a section, so Employer/Name is stored as Name under [Employer].
const QString viewAboutKey = QStringLiteral("ViewAbout");
const QString geometryKey = QStringLiteral("MainWindowGeometry");
const QString employerName = QStringLiteral("Employer/Name");
const QString employerPaye = QStringLiteral("Employer/PayeReference");
const QString employerUif = QStringLiteral("Employer/UifReference");
const QString employerSdl = QStringLiteral("Employer/SdlReference");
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

EmployerDetails Preferences::employerDetails() const {
    const QSettings settings(m_iniPath, QSettings::IniFormat);
    // The values follow the field order of EmployerDetails; all four are QString, so a swapped
    // pair would still compile. A missing key gives an empty string.
    return {settings.value(employerName).toString(), settings.value(employerPaye).toString(),
            settings.value(employerUif).toString(), settings.value(employerSdl).toString()};
}

void Preferences::setEmployerDetails(const EmployerDetails& employer) {
    QSettings settings(m_iniPath, QSettings::IniFormat);
    settings.setValue(employerName, employer.name);
    settings.setValue(employerPaye, employer.payeReference);
    settings.setValue(employerUif, employer.uifReference);
    settings.setValue(employerSdl, employer.sdlReference);
    settings.sync();
}

} // namespace quorvel
