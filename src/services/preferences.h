#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The user's own choices that outlive a run: whether the About window shows at start-up, and
// where the main window was left.
class Preferences final {
public:
    // `iniPath` is the file the choices are kept in; it is created when first written.
    explicit Preferences(QString iniPath);
    static QString defaultPath();

    bool viewAbout() const;
    void setViewAbout(bool show);

    // The main window's size, place and maximised state as QWidget::saveGeometry() gives them;
    // empty until the window has closed once.
    QByteArray mainWindowGeometry() const;
    void setMainWindowGeometry(const QByteArray& geometry);

private:
    QString m_iniPath;
};

} // namespace quorvel
