#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The employer as a payslip names it.
struct EmployerDetails {
    QString name;
    QString payeReference;
    QString uifReference;
    QString sdlReference;
    friend bool operator==(const EmployerDetails&, const EmployerDetails&) = default;
};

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

    // The employer the payslips name; empty until the user gives it.
    EmployerDetails employerDetails() const;
    void setEmployerDetails(const EmployerDetails& employer);

private:
    QString m_iniPath;
};

} // namespace quorvel
