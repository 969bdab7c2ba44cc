#pragma once

#include "calc/printrecord.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quorvel {

struct AppContext;
class StaffListModel;
namespace batch {
struct CalcSpec;
}

// The questions the staff list asks; tests answer them in place of dialogs.
struct StaffListDialogs {
    enum class Unsaved { Save, Discard, Cancel };
    std::function<QString(QWidget*, const QString& caption)> openFile;
    std::function<QString(QWidget*, const QString& caption, const QString& suggested)> saveFile;
    std::function<Unsaved(QWidget*, const QString& text)> unsaved;
    // The language of the printouts; nothing when the user cancelled.
    std::function<std::optional<PrintLanguage>(QWidget*)> printLanguage;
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

    // Whether closing would lose edits; Initialise All asks about them with the calculators' figures.
    bool hasUnsavedWork() const;
    // The next close goes without asking: the user has agreed to lose the edits.
    void discardOnClose() { m_discardOnClose = true; }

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
    void exportResults();
    void printAll();
    void addRow();
    void deleteRows();
    void showTotals();
    // Whether unsaved edits may go: saved or discarded as the user says.
    bool mayDiscard();
    // Where "Print all" writes, asked through the program's file chooser; empty when cancelled.
    QString askPdfFile();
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
    int m_shownCalculator = 0;
    QString m_lastPdf;
    bool m_discardOnClose = false;
};

} // namespace quorvel
