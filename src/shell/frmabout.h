/*
 * Declares the About box, which keeps the start-up choice in m_viewAbout while it is open and
 * writes it to the preferences on closing and on destruction; it holds them by reference, so they
 * must outlive it.
 */
#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

namespace quorvel {

class Preferences;

// The version line: "Version: 1.04.000" for version 1.4.0.
QString versionLine(int major, int minor, int revision);

class frmAbout final : public QWidget {
    Q_OBJECT
public:
    explicit frmAbout(Preferences& preferences, QWidget* parent = nullptr);
    ~frmAbout() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void storeViewAbout();
    Preferences& m_preferences;
    QCheckBox* m_check = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_viewAbout = true;
};

} // namespace quorvel
