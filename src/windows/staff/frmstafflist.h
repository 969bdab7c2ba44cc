#pragma once

#include "batch/stafflist.h"
#include "calc/printrecord.h"
#include "services/preferences.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QHBoxLayout;

namespace quorvel {

struct AppContext;
class StaffListModel;
struct StaffPdfOutcome;
namespace batch {
struct CalcSpec;
}

// Which rows a print or the totals take.
enum class RowScope { All, Selected, Filtered };

// What a print asks: the language (when the printout has two) and the rows, with how many each
// choice holds; the choice it suggests is the filter's rows, else the selection's, else all.
struct PrintOffer {
    QString title;
    bool languages = false;
    int all = 0;
    int selected = 0;
    int filtered = 0; // 0 when no filter is set
    RowScope suggested = RowScope::All;
};

struct PrintChoice {
    PrintLanguage language = PrintLanguage::English;
    RowScope rows = RowScope::All;
};

// The questions the staff list asks; tests answer them in place of dialogs.
struct StaffListDialogs {
    enum class Unsaved { Save, Discard, Cancel };
    std::function<QString(QWidget*, const QString& caption)> openFile;
    std::function<QString(QWidget*, const QString& caption, const QString& suggested)> saveFile;
    std::function<Unsaved(QWidget*, const QString& text)> unsaved;
    // The language and rows of a print; nothing when the user cancelled.
    std::function<std::optional<PrintChoice>(QWidget*, const PrintOffer&)> printOptions;
    // The employer the payslips name, as the user corrects it; nothing when cancelled.
    std::function<std::optional<EmployerDetails>(QWidget*, const EmployerDetails&)> employer;
    // A yes-or-no question; true for yes.
    std::function<bool(QWidget*, const QString& text)> confirm;
};

// A whole payroll run: one calculator's employees from a CSV file, each row computed, with the
// totals the employer pays over.
class frmStaffList final : public QWidget {
    Q_OBJECT

public:
    explicit frmStaffList(AppContext& context, QWidget* parent = nullptr);
    ~frmStaffList() override;

    void setDialogs(StaffListDialogs dialogs) { m_dialogs = std::move(dialogs); }
    StaffListModel& model() { return *m_model; }

    // The calculator by its command-line name; false when there is no such one in the list.
    bool chooseCalculator(const QString& name);
    // Opens `path` as the current calculator's list; false, with a message shown, when it cannot.
    bool openFile(const QString& path);

    // Commits a cell still being typed, so that what is asked about and saved is what is on screen.
    // Const: the window is as it was; the list gets what the user already typed, as leaving the
    // cell would give it.
    void commitEdit() const;
    // Whether closing would lose edits, the cell being typed included (it is committed first).
    bool hasUnsavedWork() const;
    // The next close goes without asking: the user has agreed to lose the edits.
    void discardOnClose() { m_discardOnClose = true; }
    // Whether the window may go: no unsaved edits, or saved or discarded as the user says.
    bool mayClose();
    // The same, asked in `question` (Save, Discard or Cancel) when there are unsaved edits.
    bool mayDiscard(const QString& question);

    // Room for the table, whatever its empty layout would ask: the main window opens it at this size.
    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void calculatorChosen(int index);
    void newList();
    void open();
    bool save();
    bool saveAs();
    // Saves to `path` (asked for when empty), after asking about what saving there would lose.
    bool saveTo(QString path);
    void exportResults();
    void printAll();
    void printPayslips();
    void importRows();
    void pasteRows();
    void editEmployer();
    void addRow();
    void deleteRows();
    void showTotals();
    // Which rows work part of a month, and that their amounts are those of the days worked.
    void showPartMonths();
    // The pay period's controls: filled for the calculator, shown as the list has it, read back.
    void buildPeriod(QHBoxLayout* bar);
    void offerPeriods();
    void showPeriod();
    void periodChosen();
    void buildEditMenu(QPushButton* edit, QPushButton* deleteButton);
    // The rows of the list a scope takes, in list order; nothing for every row.
    batch::RowChoice rowsOf(RowScope scope) const;
    std::vector<std::size_t> selectedRows() const;
    std::vector<std::size_t> filteredRows() const;
    RowScope suggestedScope() const;
    // Asks for the language and rows, then the file; false when the user cancelled.
    bool askPrint(const QString& title, bool languages, PrintChoice& choice, QString& path, bool payslips = false);
    // Whether payslips of rows with no pay period chosen may go ahead: asked when there are any.
    bool askPeriodless(const batch::RowChoice& rows);
    void reportPrint(const StaffPdfOutcome& outcome, const QString& path, const QString& what);
    EmployerDetails employerDetails() const;
    // Whether unsaved edits may go: saved or discarded as the user says.
    bool mayDiscard();
    // Where "Print all" or the payslips go, asked through the program's file chooser; empty when cancelled.
    QString askPdfFile(bool payslips);
    std::vector<batch::CalcSpec> calculators();
    void showError(const QString& text);

    AppContext& m_context;
    StaffListDialogs m_dialogs;
    std::unique_ptr<StaffListModel> m_model;
    QSortFilterProxyModel* m_proxy = nullptr;
    QComboBox* m_calculator = nullptr;
    QLineEdit* m_filter = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_counts = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_payOver = nullptr;
    QLabel* m_partMonths = nullptr;
    QComboBox* m_period = nullptr;
    QLineEdit* m_periodStart = nullptr;
    QLineEdit* m_periodEnd = nullptr;
    int m_shownCalculator = 0;
    QString m_lastPdf;
    QString m_lastPayslips;
    EmployerDetails m_employer; // kept here when the program keeps no preferences
    bool m_discardOnClose = false;
};

} // namespace quorvel
