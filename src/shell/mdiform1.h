#pragma once

#include "shell/calculators.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QMdiArea;
class QMdiSubWindow;

namespace quorvel {

struct AppContext;
class Clock;
class HelpWindow;
class Preferences;

// The main window: holds every calculator as a child window and carries the command menu.
class MDIForm1 final : public QMainWindow {
    Q_OBJECT
public:
    MDIForm1(AppContext& context, Preferences& preferences, const Clock& clock,
             std::vector<CalculatorEntry> calculators = calculatorEntries(), QWidget* parent = nullptr);
    ~MDIForm1() override;

    // Shows the window where the user left it (centred, as large as the largest calculator needs
    // within the screen, at the first run), resets the shared state, builds the paths, then shows the
    // About window and the hint as the preference and the clock decide.
    void startUp();

    // Opens the calculator or brings the open one to the front; nullptr for an unknown name.
    QWidget* openCalculator(const QString& windowName);
    // The open calculator of that name, or nullptr.
    QWidget* findCalculator(const QString& windowName) const;
    void initialiseAll();
    void showAbout();
    void showHelpContents();
    void showHelpSearch();
    void showHelpForActiveWindow();
    void startSystemCalculator();
    void showPrinterSetup();
    // Arranges every child window from the top-left corner down and to the right, starting again
    // at the corner before a window would leave the visible area.
    void cascadeChildren();

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QString helpFile() const { return m_helpFile; }
    void setHelpFile(const QString& path) { m_helpFile = path; }
    // The calculator programs tried in turn; tests set their own.
    void setCalculatorPrograms(QStringList programs) { m_calculatorPrograms = std::move(programs); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void buildMenu();
    QMdiSubWindow* findSubWindow(const QString& windowName) const;
    QMdiSubWindow* addChild(QWidget* widget, Qt::WindowFlags flags);
    void placeAtStartUp(QMdiSubWindow* child);
    void placeAtFirstRun();
    // Brings the framed window, title bar and borders included, inside the screen's available area.
    void fitFrameOnScreen();
    // Open calculators with typed figures; the staff list is asked about on its own.
    int windowsHoldingWork() const;
    void keepInside(QMdiSubWindow* child) const;
    static void focusFirstField(QWidget* calculator);
    bool helpAvailable();
    HelpWindow& helpWindow();

    AppContext& m_context;
    Preferences& m_preferences;
    const Clock& m_clock;
    QMdiArea* m_mdiArea = nullptr;
    std::vector<CalculatorEntry> m_calculators;
    QString m_helpFile;
    QStringList m_calculatorPrograms;
    QPointer<HelpWindow> m_helpWindow;
    bool m_frameFitted = false; // once the window manager's frame is known
};

} // namespace quorvel
