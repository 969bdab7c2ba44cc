/*
 * Keeps a list of employees in a table, works the rows through a chosen calculator, and saves,
 * exports, imports and prints them. The model holds the rows, the pay period, the undo stack and
 * the path; the table sees it through a sorting and filtering proxy, so view rows must be mapped
 * to source rows before they reach the model. The model's changed signal refreshes the totals and
 * the period controls, so commands change the model and leave the labels alone. Saving, exporting,
 * printing and discarding first commit an open cell editor, so a half-typed value counts.
 */
#include "windows/staff/frmstafflist.h"

#include "batch/calcspec.h"
#include "batch/payperiod.h"
#include "calc/taxyear.h"
#include "services/appcontext.h"
#include "services/settingsstore.h"
#include "services/stafflistmodel.h"
#include "services/staffpdf.h"
#include "widgets/filechooser.h"
#include "widgets/messagesink.h"

#include <QAction>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <QAbstractItemDelegate>

#include <algorithm>
#include <array>
#include <set>

namespace quorvel {
namespace {

const QString caption = QStringLiteral("Staff List");
const QString csvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");
// Fits the main window's work area on a 1366 x 768 screen.
constexpr QSize firstSize(960, 560);

// The calculators a list may run, by their command-line names; the chooser shows their titles.
constexpr const char* offered[] = {"monthly", "weekly", "daily", "annual", "net-to-gross", "gross-to-net"};

// Fills each question the window can ask with a Qt dialog. A cancelled file dialog gives an empty
// path and a cancelled form gives std::nullopt; the callers take both as leave to do nothing.
StaffListDialogs standardDialogs() {
    StaffListDialogs dialogs;
    dialogs.openFile = [](QWidget* parent, const QString& title) {
        return QFileDialog::getOpenFileName(parent, title, {}, csvFilter);
    };
    dialogs.saveFile = [](QWidget* parent, const QString& title, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, title, suggested, csvFilter);
    };
    dialogs.printOptions = [](QWidget* parent, const PrintOffer& offer) -> std::optional<PrintChoice> {
        QDialog dialog(parent);
        dialog.setWindowTitle(offer.title);
        auto* layout = new QVBoxLayout(&dialog);
        QComboBox* language = nullptr;
        if (offer.languages) {
            auto* form = new QFormLayout;
            language = new QComboBox(&dialog);
            language->setObjectName(QStringLiteral("cmbLanguage"));
            language->addItems({QStringLiteral("English"), QStringLiteral("Afrikaans")});
            form->addRow(QStringLiteral("&Language:"), language);
            layout->addLayout(form);
        }
        auto* rows = new QGroupBox(QStringLiteral("Employees"), &dialog);
        auto* rowsLayout = new QVBoxLayout(rows);
        auto* group = new QButtonGroup(&dialog);
        // A scope without rows is shown but cannot be picked: with 12 rows, 3 selected and no
        // filter, the third choice is greyed. The suggested scope is checked even at a count of 0,
        // as when a filter matches nothing; askPrint() then finds no valid row and stops. The
        // button's id is the RowScope value, which checkedId() gives back below.
        const auto add = [&](RowScope scope, const QString& text, int count) {
            auto* choice = new QRadioButton(text.arg(count), rows);
            choice->setEnabled(count > 0);
            choice->setChecked(scope == offer.suggested);
            group->addButton(choice, static_cast<int>(scope));
            rowsLayout->addWidget(choice);
        };
        add(RowScope::All, QStringLiteral("&All %1 rows"), offer.all);
        add(RowScope::Selected, QStringLiteral("The %1 &selected rows"), offer.selected);
        add(RowScope::Filtered, QStringLiteral("The %1 rows the &filter shows"), offer.filtered);
        layout->addWidget(rows);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        PrintChoice choice;
        // `language` stays null when the calculator prints in one language only, and the choice is
        // then English.
        choice.language =
            language != nullptr && language->currentIndex() == 1 ? PrintLanguage::Afrikaans : PrintLanguage::English;
        choice.rows = static_cast<RowScope>(group->checkedId());
        return choice;
    };
    // The fields open with the present details. Spaces around an entry are trimmed on OK, and
    // Cancel returns no value, so the caller can tell it from details that were emptied on
    // purpose.
    dialogs.employer = [](QWidget* parent, const EmployerDetails& now) -> std::optional<EmployerDetails> {
        QDialog dialog(parent);
        dialog.setWindowTitle(QStringLiteral("Employer on the payslips"));
        auto* form = new QFormLayout(&dialog);
        const auto field = [&](const QString& label, const QString& value) {
            auto* edit = new QLineEdit(value, &dialog);
            edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
            form->addRow(label, edit);
            return edit;
        };
        QLineEdit* name = field(QStringLiteral("Employer &name:"), now.name);
        QLineEdit* paye = field(QStringLiteral("&PAYE reference number:"), now.payeReference);
        QLineEdit* uif = field(QStringLiteral("&UIF reference number:"), now.uifReference);
        QLineEdit* sdl = field(QStringLiteral("&SDL reference number:"), now.sdlReference);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        form->addRow(buttons);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return EmployerDetails{name->text().trimmed(), paye->text().trimmed(), uif->text().trimmed(),
                               sdl->text().trimmed()};
    };
    dialogs.confirm = [](QWidget* parent, const QString& text) {
        // Plain text: a question may quote a file's name.
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        // No is the default, so a stray Enter does not agree to a replacement or a loss.
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    dialogs.unsaved = [](QWidget* parent, const QString& text) {
        const auto answer = QMessageBox::question(
            parent, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        // Whatever is neither Save nor Discard counts as Cancel, so dismissing the box keeps the
        // list.
        return answer == QMessageBox::Save      ? StaffListDialogs::Unsaved::Save
               : answer == QMessageBox::Discard ? StaffListDialogs::Unsaved::Discard
                                                : StaffListDialogs::Unsaved::Cancel;
    };
    return dialogs;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The model must exist before build(), which hangs the proxy, the table and the signals on it. It
// starts with the first offered calculator, the entry the combo box also starts on. Closing the
// window deletes it, so a pointer kept elsewhere is dead after a close.
frmStaffList::frmStaffList(AppContext& context, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_dialogs(standardDialogs()) {
    setObjectName(QStringLiteral("frmStaffList"));
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    m_model = std::make_unique<StaffListModel>(calculators().front());
    build();
    resize(firstSize);
    showTotals();
}

frmStaffList::~frmStaffList() {
    // The model's last signals (its undo stack says it is clean as it goes) find no window.
    disconnect(m_model.get(), nullptr, this, nullptr);
    // The view and proxy go before the model they look at.
    delete m_table;
    delete m_proxy;
}

// The first size is a lower bound in each direction: a minimum hint of 1000 x 400 gives 1000 x
// 560.
QSize frmStaffList::sizeHint() const {
    return firstSize.expandedTo(minimumSizeHint());
}

// The result has the order of `offered`, and build() fills the combo box from it, so a combo box
// index is also an index into this vector. Each call reads the Setup values again; keeping an old
// result would keep old settings.
std::vector<batch::CalcSpec> frmStaffList::calculators() {
    // The Setup values the windows use; a row's own value wins over them.
    // A value the store cannot give (the database locked by another program, a bad value) is not
    // replaced by the delivered one: a row must then give it itself, as on the command line.
    PackageSetup setup = deliveredPackageSetup;
    // Starts as all false; readSetup() gets it to mark the values it could not give, and
    // allCalculators() is told of them.
    std::array<bool, setupFieldCount> unusable{};
    m_context.settings.readSetup(setup, unusable);
    std::vector<batch::CalcSpec> all = batch::allCalculators(setup, unusable);
    std::vector<batch::CalcSpec> chosen;
    for (const char* name : offered) {
        // Each name in `offered` has to be one that batch::allCalculators() gives, so a calculator
        // renamed there must be renamed in `offered` too.
        const auto found =
            std::find_if(all.begin(), all.end(), [name](const batch::CalcSpec& each) { return each.name == name; });
        chosen.push_back(*found);
    }
    return chosen;
}

// The order matters: the proxy needs the model, the table's selection model exists only after
// setModel(), and buildEditMenu() and offerPeriods() work on controls made earlier.
void frmStaffList::build() {
    auto* layout = new QVBoxLayout(this);

    auto* choices = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Calc&ulator:"), this);
    m_calculator = new QComboBox(this);
    m_calculator->setObjectName(QStringLiteral("cmbCalculator"));
    for (const batch::CalcSpec& calc : calculators()) {
        // The title is what the user reads; the name goes in as item data, by which
        // chooseCalculator() finds the entry.
        m_calculator->addItem(QString::fromStdString(batch::calculatorTitle(calc, PrintLanguage::English)),
                              QString::fromStdString(calc.name));
    }
    label->setBuddy(m_calculator);
    choices->addWidget(label);
    choices->addWidget(m_calculator);
    buildPeriod(choices);
    choices->addStretch();
    layout->addLayout(choices);

    auto* bar = new QHBoxLayout;
    QPushButton* newButton = button(QStringLiteral("&New"), "cmdNew", this);
    QPushButton* openButton = button(QStringLiteral("&Open..."), "cmdOpen", this);
    QPushButton* importButton = button(QStringLiteral("Impo&rt..."), "cmdImport", this);
    QPushButton* saveButton = button(QStringLiteral("&Save"), "cmdSave", this);
    QPushButton* saveAsButton = button(QStringLiteral("Sa&ve as..."), "cmdSaveAs", this);
    QPushButton* exportButton = button(QStringLiteral("E&xport results..."), "cmdExport", this);
    QPushButton* addButton = button(QStringLiteral("A&dd row"), "cmdAddRow", this);
    QPushButton* deleteButton = button(QStringLiteral("Delete ro&ws"), "cmdDeleteRows", this);
    QPushButton* printButton = button(QStringLiteral("&Print all..."), "cmdPrintAll", this);
    QPushButton* payslipsButton = button(QStringLiteral("Print p&ayslips..."), "cmdPrintPayslips", this);
    QPushButton* employerButton = button(QStringLiteral("Emp&loyer..."), "cmdEmployer", this);
    QPushButton* editButton = button(QStringLiteral("Ed&it"), "cmdEdit", this);
    for (QPushButton* b : {newButton, openButton, importButton, saveButton, saveAsButton, exportButton, printButton,
                           payslipsButton, employerButton}) {
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addLayout(bar);

    // The row commands and the filter under the file commands, so every control fits the window.
    auto* rows = new QHBoxLayout;
    rows->addWidget(editButton);
    rows->addWidget(addButton);
    rows->addWidget(deleteButton);
    rows->addStretch();
    auto* filterLabel = new QLabel(QStringLiteral("Filter &by name:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("txtFilter"));
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    rows->addWidget(filterLabel);
    rows->addWidget(m_filter);
    layout->addLayout(rows);

    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model.get());
    m_proxy->setSortRole(StaffListModel::sortRole);
    m_proxy->setFilterKeyColumn(m_model->nameColumn());
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    // An edit may move a row out of the sorted order; it stays put until the user sorts again.
    m_proxy->setDynamicSortFilter(false);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblStaff"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    // Switching sorting on sorts at once by the header's current column; column -1 puts the rows
    // back in the list's own order.
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    layout->addWidget(m_table, 1);

    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("lblCounts"));
    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lblTotals"));
    m_totals->setWordWrap(true);
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_payOver = new QLabel(this);
    m_payOver->setObjectName(QStringLiteral("lblPayOver"));
    m_payOver->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_payOver->setWordWrap(true); // whose figures it holds makes the line long
    m_partMonths = new QLabel(this);
    m_partMonths->setObjectName(QStringLiteral("lblPartMonths"));
    m_partMonths->setWordWrap(true);
    m_partMonths->hide();
    layout->addWidget(m_partMonths);
    layout->addWidget(m_counts);
    layout->addWidget(m_totals);
    layout->addWidget(m_payOver);

    // Connected after the combo box is filled, so the first item becoming current does not count
    // as a choice by the user.
    connect(m_calculator, &QComboBox::currentIndexChanged, this, &frmStaffList::calculatorChosen);
    connect(newButton, &QPushButton::clicked, this, &frmStaffList::newList);
    connect(openButton, &QPushButton::clicked, this, &frmStaffList::open);
    connect(saveButton, &QPushButton::clicked, this, &frmStaffList::save);
    connect(saveAsButton, &QPushButton::clicked, this, &frmStaffList::saveAs);
    connect(exportButton, &QPushButton::clicked, this, &frmStaffList::exportResults);
    connect(addButton, &QPushButton::clicked, this, &frmStaffList::addRow);
    connect(deleteButton, &QPushButton::clicked, this, &frmStaffList::deleteRows);
    connect(printButton, &QPushButton::clicked, this, &frmStaffList::printAll);
    connect(payslipsButton, &QPushButton::clicked, this, &frmStaffList::printPayslips);
    connect(importButton, &QPushButton::clicked, this, &frmStaffList::importRows);
    connect(employerButton, &QPushButton::clicked, this, &frmStaffList::editEmployer);
    // Stays before the next connection: slots run in the order they were connected, so the proxy
    // has filtered its rows by the time showTotals() counts them.
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_filter, &QLineEdit::textChanged, this, &frmStaffList::showTotals);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmStaffList::showTotals);
    connect(m_model.get(), &StaffListModel::changed, this, &frmStaffList::showTotals);
    // Undo, loading and typing can change the pay period or its meaning as well as the amounts, so
    // both displays follow the same signal.
    connect(m_model.get(), &StaffListModel::changed, this, &frmStaffList::showPeriod);
    buildEditMenu(editButton, deleteButton);
    offerPeriods();
}

// Setting the index runs calculatorChosen() at once, and that puts the old index back when the
// user keeps unsaved work. The comparison at the end therefore tells whether the change went
// through. An unknown name also gives false.
bool frmStaffList::chooseCalculator(const QString& name) {
    const int index = m_calculator->findData(name);
    if (index < 0) {
        return false;
    }
    m_calculator->setCurrentIndex(index);
    return m_calculator->currentIndex() == index;
}

// m_shownCalculator is the calculator the model holds, while the combo box may already show
// another. The model is reset only once the old list may be dropped, and the periods are offered
// anew because the month names belong to a monthly list alone.
void frmStaffList::calculatorChosen(int index) {
    if (index == m_shownCalculator) {
        return;
    }
    if (!mayDiscard()) {
        // Without the blocker, putting the index back would send the change signal again from
        // within its own handler.
        const QSignalBlocker blocker(m_calculator);
        m_calculator->setCurrentIndex(m_shownCalculator);
        return;
    }
    m_shownCalculator = index;
    m_model->reset(calculators()[static_cast<std::size_t>(index)]);
    offerPeriods();
}

// Keeps the calculator but reads its Setup values afresh, then opens the name of a first row for
// typing.
void frmStaffList::newList() {
    if (!mayDiscard()) {
        return;
    }
    m_model->reset(calculators()[static_cast<std::size_t>(m_shownCalculator)]);
    addRow();
}

// Asks about unsaved work before the file is chosen. Discard drops nothing by itself, so
// cancelling the file dialog afterwards leaves the list as it was.
void frmStaffList::open() {
    if (!mayDiscard()) {
        return;
    }
    const QString path = m_dialogs.openFile(this, QStringLiteral("Open a staff list"));
    if (!path.isEmpty()) {
        openFile(path);
    }
}

// Does not ask about unsaved changes; open() does that first, and another caller has to see to it
// as well. The file is read for the calculator now shown.
bool frmStaffList::openFile(const QString& path) {
    // Setup values read afresh, so a list opened after a change in Setup uses the new ones.
    if (const QString error = m_model->load(path, calculators()[static_cast<std::size_t>(m_shownCalculator)]);
        !error.isEmpty()) {
        showError(error);
        return false;
    }
    // The rows go back to the order of the file, and the header's arrow goes with it, as it would
    // otherwise claim a sort.
    m_proxy->sort(-1);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setFocus();
    return true;
}

bool frmStaffList::save() {
    return saveTo(m_model->path());
}

bool frmStaffList::saveAs() {
    commitEdit();
    const QString suggested = m_model->path().isEmpty() ? QStringLiteral("staff.csv") : m_model->path();
    const QString path = m_dialogs.saveFile(this, QStringLiteral("Save the staff list as"), suggested);
    return !path.isEmpty() && saveTo(path);
}

// Every question and refusal comes before saveInputs(), so a save that is stopped has written
// nothing. False means the list was not saved, on which mayDiscard() relies to keep it. An empty
// path, as for a list never saved, asks for a file name.
bool frmStaffList::saveTo(QString path) {
    commitEdit();
    if (path.isEmpty()) {
        path = m_dialogs.saveFile(this, QStringLiteral("Save the staff list"), QStringLiteral("staff.csv"));
        if (path.isEmpty()) {
            return false;
        }
    }
    // Asked only for the list's own file; for another name the file dialog has already dealt with
    // the choice.
    if (path == m_model->path() && m_model->changedOnDisk() &&
        !m_dialogs.confirm(this, QStringLiteral("%1 has been changed by another program since it was opened. "
                                                "Replace it with this list, losing those changes?\n\n"
                                                "Choose No and use Save as to keep both.")
                                     .arg(QDir::toNativeSeparators(path)))) {
        return false;
    }
    // With one such row the question begins \"1 row has\", with three \"3 rows have\". On Yes they
    // leave the list itself, not just the file, so the table and the saved file agree.
    if (const std::size_t empty = m_model->emptyRows(); empty > 0) {
        const QString rows = empty == 1 ? QStringLiteral("1 row has") : QStringLiteral("%1 rows have").arg(empty);
        if (!m_dialogs.confirm(this, rows + QStringLiteral(" neither a name nor an input; a CSV file cannot keep "
                                                           "an empty row. Save without them?"))) {
            return false;
        }
        m_model->removeEmptyRows();
    }
    // A file beside the list where its pay period goes is replaced only when it is a period file, or
    // when the user says so; a pipe or a folder there never is.
    bool askable = false;
    bool replaceBeside = false;
    if (const QString conflict = m_model->periodBesideConflict(path, askable); !conflict.isEmpty()) {
        if (!askable) {
            showError(QStringLiteral("The list's pay period cannot be kept beside it: %1.").arg(conflict));
            return false;
        }
        if (!m_dialogs.confirm(this, QStringLiteral("The list keeps its pay period in a file beside it, but %1.\n\n"
                                                    "Replace that file with the pay period?")
                                         .arg(conflict))) {
            return false;
        }
        // Carries the user's consent into saveInputs(), which gets false when nothing stood in the
        // way.
        replaceBeside = true;
    }
    if (const QString error = m_model->saveInputs(path, replaceBeside); !error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

// The suggestion keeps all but the last suffix of the list's name: north.staff.csv suggests
// north.staff-results.csv. The results go to a file of their own, and the list stays as saved or
// unsaved as it was.
void frmStaffList::exportResults() {
    commitEdit();
    const QString suggested = m_model->path().isEmpty()
                                  ? QStringLiteral("results.csv")
                                  : QFileInfo(m_model->path()).completeBaseName() + QStringLiteral("-results.csv");
    const QString path = m_dialogs.saveFile(this, QStringLiteral("Export the results"), suggested);
    if (path.isEmpty()) {
        return;
    }
    if (path == m_model->path()) {
        // The results would replace the list's own inputs file.
        showError(path + QStringLiteral(": this is the list itself; choose another file for the results"));
        return;
    }
    if (const QString error = m_model->exportResults(path); !error.isEmpty()) {
        showError(error);
    }
}

// Suggests the last file of the same kind first, then a name beside the list, then a plain
// default. A list saved as march.csv suggests march.pdf, or march-payslips.pdf for payslips, in
// its own folder. The two kinds are remembered apart, so payslips are not offered the name of the
// last printout. An empty result means cancelled.
QString frmStaffList::askPdfFile(bool payslips) {
    const QString listPath = m_model->path();
    const QString last = payslips ? m_lastPayslips : m_lastPdf;
    const QString ending = payslips ? QStringLiteral("-payslips.pdf") : QStringLiteral(".pdf");
    const QString suggested =
        !last.isEmpty() ? last
        : listPath.isEmpty()
            ? (payslips ? QStringLiteral("payslips.pdf") : QStringLiteral("staff.pdf"))
            : QFileInfo(listPath).absolutePath() + QLatin1Char('/') + QFileInfo(listPath).completeBaseName() + ending;
    const QString caption =
        payslips ? QStringLiteral("Print payslips to a PDF file") : QStringLiteral("Print all to a PDF file");
    const QStringList filters{QStringLiteral("PDF document (*.pdf)")};
    QString chosen;
    if (m_context.files != nullptr) {
        chosen = m_context.files->saveFileName(this, caption, suggested, filters);
    } else {
        DialogFileChooser dialog;
        chosen = dialog.saveFileName(this, caption, suggested, filters);
    }
    // Only a name without a suffix gets one: june becomes june.pdf, while june.north counts as
    // having the suffix north and stays.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QStringLiteral(".pdf");
    }
    return chosen;
}

// Gives source rows in ascending order, each once, however the table is sorted, so a print follows
// the order of the list.
std::vector<std::size_t> frmStaffList::selectedRows() const {
    std::set<std::size_t> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        rows.insert(static_cast<std::size_t>(m_proxy->mapToSource(index).row()));
    }
    return {rows.begin(), rows.end()};
}

// Empty both when no filter is set and when the filter matches nothing; rowsOf() tells the two
// apart. The proxy gives rows in the order shown, so they are sorted back into the order of the
// list.
std::vector<std::size_t> frmStaffList::filteredRows() const {
    std::vector<std::size_t> rows;
    if (m_filter->text().isEmpty()) {
        return rows;
    }
    for (int row = 0; row < m_proxy->rowCount(); ++row) {
        rows.push_back(static_cast<std::size_t>(m_proxy->mapToSource(m_proxy->index(row, 0)).row()));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// A filter wins over a selection. The print question and the totals line both use this, so the
// rows totalled on screen are the ones a print suggests.
RowScope frmStaffList::suggestedScope() const {
    // One row is selected as soon as a cell is clicked; it takes two to mean a choice of rows.
    if (!m_filter->text().isEmpty()) {
        return RowScope::Filtered;
    }
    return selectedRows().size() > 1 ? RowScope::Selected : RowScope::All;
}

// No value means the whole list, while an empty set of rows means none of them. A filter that
// matches nothing must therefore give an empty set, or the totals and the print would silently
// cover everyone. Filtered with an empty filter box gives the whole list.
batch::RowChoice frmStaffList::rowsOf(RowScope scope) const {
    switch (scope) {
    case RowScope::Selected:
        return selectedRows();
    case RowScope::Filtered:
        return m_filter->text().isEmpty() ? batch::RowChoice() : batch::RowChoice(filteredRows());
    case RowScope::All:
        break;
    }
    return std::nullopt;
}

// True means go on. Nothing is asked when each chosen row has a period; otherwise the question
// says which dates the figures rest on, or that there are none.
bool frmStaffList::askPeriodless(const batch::RowChoice& rows) {
    const batch::StaffList& list = m_model->list();
    const std::size_t without = list.withoutPeriod(rows);
    if (without == 0) {
        return true;
    }
    QString text;
    // A month list's rows fall back on the calculator's own dates, which the user never chose.
    const batch::StaffRow blank{{}, std::vector<std::string>(list.calculator().inputs.size()), {}, {}, {}};
    // The blank row has no dates of its own, so the period found for it is the one that rows
    // without dates fall back on.
    if (const std::optional<batch::RowPeriod> fallback = list.rowPeriod(blank)) {
        text = QStringLiteral("No pay period is chosen for %1 of the payslips (the list has none and those rows no "
                              "dates of their own): their figures are worked on %2, the dates the calculator starts "
                              "with.")
                   .arg(without)
                   .arg(QString::fromStdString(batch::periodText(fallback->period, PrintLanguage::English)));
    } else {
        text = QStringLiteral("The list has no pay period, so the payslips would state none.");
    }
    return m_dialogs.confirm(this, text + QStringLiteral(" Print them anyway?\n\nChoose No and set the pay period "
                                                         "beside the calculator first."));
}

// Asks in the order that wastes least of the user's time: which rows, whether one of them can be
// printed, whether a missing period matters, and the file last. `choice` and `path` are good only
// when it returns true; false means cancelled or already explained, so the callers just return.
bool frmStaffList::askPrint(const QString& title, bool languages, PrintChoice& choice, QString& path, bool payslips) {
    commitEdit(); // a half-typed cell is printed as typed
    PrintOffer offer;
    offer.title = title;
    offer.languages = languages;
    offer.all = static_cast<int>(m_model->list().employees());
    offer.selected = static_cast<int>(selectedRows().size());
    // Without a filter the proxy shows every row, which would offer the whole list a second time;
    // 0 greys that choice out.
    offer.filtered = m_filter->text().isEmpty() ? 0 : m_proxy->rowCount();
    offer.suggested = suggestedScope();
    choice = PrintChoice{PrintLanguage::English, offer.suggested};
    // With one language and no rows to choose from there is nothing to ask.
    if (languages || offer.selected > 0 || offer.filtered > 0) {
        const std::optional<PrintChoice> chosen = m_dialogs.printOptions(this, offer);
        if (!chosen) {
            return false;
        }
        choice = *chosen;
    }
    const batch::StaffList& list = m_model->list();
    // Counts valid rows, not chosen ones: three selected rows that are all refused or blank leave
    // nothing to print.
    if (list.totals(rowsOf(choice.rows)).valid == 0) {
        showError(nothingToPrintText());
        return false;
    }
    if (payslips && !askPeriodless(rowsOf(choice.rows))) {
        return false;
    }
    path = askPdfFile(payslips);
    if (path.isEmpty()) {
        return false;
    }
    (payslips ? m_lastPayslips : m_lastPdf) = path;
    return true;
}

// `what` must hold %1 for the count and %2 for the file. The path goes in last, so a percent sign
// in it is not taken for a marker. Refused rows are named only when there are some, with a
// singular form for one.
void frmStaffList::reportPrint(const StaffPdfOutcome& outcome, const QString& path, const QString& what) {
    switch (outcome.status) {
    case StaffPdfOutcome::Status::Written: {
        QString text = what.arg(outcome.printed).arg(QDir::toNativeSeparators(path));
        if (outcome.refused == 1) {
            text += QStringLiteral(" 1 refused row was left out.");
        } else if (outcome.refused > 1) {
            text += QStringLiteral(" %1 refused rows were left out.").arg(outcome.refused);
        }
        m_context.messages.show(this, MessageSink::Icon::Information, caption, text);
        break;
    }
    case StaffPdfOutcome::Status::Cancelled:
        m_context.messages.show(this, MessageSink::Icon::Information, caption,
                                QStringLiteral("The print was cancelled; no file was written."));
        break;
    case StaffPdfOutcome::Status::Failed:
        showError(outcome.error);
        break;
    }
    // The progress and message boxes had the focus; this gives the keyboard back to the table.
    activateWindow();
    m_table->setFocus();
}

namespace {

// Progress with Cancel over a print of `total` pages.
class PrintProgress final {
public:
    PrintProgress(QWidget* parent, const QString& text, std::size_t total)
        : m_dialog(text, QStringLiteral("Cancel"), 0, static_cast<int>(total), parent) {
        m_dialog.setWindowTitle(caption);
        m_dialog.setWindowModality(Qt::WindowModal);
        // Qt would otherwise hold the dialog back for a while; with 0 and a first value it shows
        // from the start, so Cancel is there at once.
        m_dialog.setMinimumDuration(0);
        m_dialog.setValue(0);
    }
    ~PrintProgress() { m_dialog.reset(); }
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    // The returned function holds `this`, so it must not outlive the object, and copying is barred
    // for the same reason. For a modal dialog setValue() also handles waiting events, which is how
    // a click on Cancel gets noticed during the print. It returns false once cancelled, telling
    // the writer to stop.
    StaffPdfProgress tell() {
        return [this](std::size_t done, std::size_t) {
            m_dialog.setValue(static_cast<int>(done));
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

// `list` refers to the model's own list, so a cell that askPrint() commits is already part of what
// is printed.
void frmStaffList::printAll() {
    const batch::StaffList& list = m_model->list();
    PrintChoice choice;
    QString path;
    if (!askPrint(QStringLiteral("Print all"), list.calculator().printLanguages, choice, path)) {
        return;
    }
    const batch::RowChoice rows = rowsOf(choice.rows);
    StaffPdfOutcome outcome;
    {
        // The block ends the progress dialog before reportPrint() opens its message. Its maximum
        // is the number of valid rows.
        PrintProgress progress(this, QStringLiteral("Printing to %1...").arg(QFileInfo(path).fileName()),
                               list.totals(rows).valid);
        outcome = writeStaffPdf(list, choice.language, m_context.appFolder, path, progress.tell(), {}, rows);
    }
    reportPrint(outcome, path,
                outcome.printed == 1 ? QStringLiteral("%1 printout and a page of totals were written to %2.")
                                     : QStringLiteral("%1 printouts and a page of totals were written to %2."));
}

// Turns away a calculator without payslips before anything is asked. Both languages are always
// offered here, whereas printAll() goes by the calculator.
void frmStaffList::printPayslips() {
    const batch::StaffList& list = m_model->list();
    if (!list.calculator().payslip) {
        showError(QStringLiteral("Payslips come from a Monthly, Weekly or Daily list."));
        return;
    }
    PrintChoice choice;
    QString path;
    if (!askPrint(QStringLiteral("Print payslips"), true, choice, path, true)) {
        return;
    }
    const batch::RowChoice rows = rowsOf(choice.rows);
    StaffPdfOutcome outcome;
    {
        PrintProgress progress(this, QStringLiteral("Printing payslips to %1...").arg(QFileInfo(path).fileName()),
                               list.totals(rows).valid);
        outcome = writePayslipsPdf(list, choice.language, employerDetails(), path, progress.tell(), rows);
    }
    reportPrint(outcome, path,
                outcome.printed == 1 ? QStringLiteral("%1 payslip was written to %2.")
                                     : QStringLiteral("%1 payslips were written to %2."));
}

// Without a preferences store the details last only as long as this window, in m_employer.
EmployerDetails frmStaffList::employerDetails() const {
    return m_context.preferences != nullptr ? m_context.preferences->employerDetails() : m_employer;
}

void frmStaffList::editEmployer() {
    const std::optional<EmployerDetails> edited = m_dialogs.employer(this, employerDetails());
    if (!edited) {
        return;
    }
    if (m_context.preferences != nullptr) {
        m_context.preferences->setEmployerDetails(*edited);
    }
    // Set in both cases, although employerDetails() reads it only when there is no store.
    m_employer = *edited;
}

void frmStaffList::importRows() {
    const QString path = m_dialogs.openFile(this, QStringLiteral("Import employees from a staff list"));
    if (path.isEmpty()) {
        return;
    }
    if (const QString error = m_model->importRows(path); !error.isEmpty()) {
        showError(error);
    }
}

// The rows go in below the current one: with source row 4 current they start at row 5, and without
// a current cell they go to the end. The position is worked out in source rows, since a sorted
// table shows another order. When nothing could be added, the filter and the current cell stay.
void frmStaffList::pasteRows() {
    const QModelIndex current = m_table->currentIndex();
    const int at = current.isValid() ? m_proxy->mapToSource(current).row() + 1 : m_model->rowCount();
    const int added = m_model->pasteRows(at, QGuiApplication::clipboard()->text());
    if (added > 0) {
        // A filter could hide the pasted rows, and a hidden row has no index in the proxy to make
        // current.
        m_filter->clear();
        m_table->setCurrentIndex(m_proxy->mapFromSource(m_model->index(at, m_model->nameColumn())));
    }
}

// The stack makes the undo and redo actions itself, so their text and whether they are enabled
// follow it without code here. Delete rows clicks the button, so both ways run the same command.
void frmStaffList::buildEditMenu(QPushButton* edit, QPushButton* deleteButton) {
    auto* menu = new QMenu(edit);
    menu->setObjectName(QStringLiteral("mnuEdit"));
    QUndoStack& stack = m_model->undoStack();
    QAction* undo = stack.createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("mnuUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = stack.createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("mnuRedo"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    auto* paste = new QAction(QStringLiteral("&Paste rows"), this);
    paste->setObjectName(QStringLiteral("mnuPasteRows"));
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, &frmStaffList::pasteRows);
    auto* remove = new QAction(QStringLiteral("&Delete rows"), this);
    remove->setObjectName(QStringLiteral("mnuDeleteRows"));
    connect(remove, &QAction::triggered, deleteButton, &QPushButton::click);
    for (QAction* action : {undo, redo, paste}) {
        // Within the staff list only: the calculators' own fields keep their keys.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Added to the window as well as to the menu, so that the keys work while the menu is
        // closed.
        addAction(action);
    }
    menu->addAction(undo);
    menu->addAction(redo);
    menu->addSeparator();
    menu->addAction(paste);
    menu->addAction(remove);
    edit->setMenu(menu);
}

// Listens to activated, which comes only when the user picks an entry, so showPeriod() can set the
// combo box without starting periodChosen(). The date boxes report when editing ends, by Enter or
// by leaving the box, and not on each key.
void frmStaffList::buildPeriod(QHBoxLayout* bar) {
    auto* label = new QLabel(QStringLiteral("Pa&y period:"), this);
    m_period = new QComboBox(this);
    m_period->setObjectName(QStringLiteral("cmbPayPeriod"));
    label->setBuddy(m_period);
    m_periodStart = new QLineEdit(this);
    m_periodStart->setObjectName(QStringLiteral("txtPeriodStart"));
    m_periodEnd = new QLineEdit(this);
    m_periodEnd->setObjectName(QStringLiteral("txtPeriodEnd"));
    for (QLineEdit* date : {m_periodStart, m_periodEnd}) {
        date->setPlaceholderText(QStringLiteral("dd/mm/yyyy"));
        // Room for one digit more than a date has, plus a margin for the frame.
        date->setMaximumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        connect(date, &QLineEdit::editingFinished, this, &frmStaffList::periodChosen);
    }
    bar->addWidget(label);
    bar->addWidget(m_period);
    bar->addWidget(m_periodStart);
    bar->addWidget(new QLabel(QStringLiteral("to"), this));
    bar->addWidget(m_periodEnd);
    connect(m_period, &QComboBox::activated, this, &frmStaffList::periodChosen);
}

// The item data carry the meaning: -2 leaves the period to each row, -1 stands for typed dates,
// and 0 upwards is a month counted from the start of the tax year. showPeriod() and periodChosen()
// rely on these numbers, so they must change together.
void frmStaffList::offerPeriods() {
    const QSignalBlocker blocker(m_period);
    m_period->clear();
    m_period->addItem(QStringLiteral("Each row's own"), -2);
    if (m_model->list().calculator().name == "monthly") {
        for (int month = 0; month < batch::taxYearMonths; ++month) {
            m_period->addItem(QString::fromStdString(batch::monthName(month, PrintLanguage::English)), month);
        }
    }
    m_period->addItem(QStringLiteral("Dates"), -1);
    showPeriod();
}

// Brings the controls in line with the model. No period maps to -2, the first entry. A period
// whose month is not among the entries is shown as dates: in a weekly list, month 3 is not found,
// so -1 is looked up instead. The date boxes show the period's first and last day in both cases,
// but can be typed into only under Dates.
void frmStaffList::showPeriod() {
    const std::optional<batch::PayPeriod>& period = m_model->list().payPeriod();
    const int month = period ? batch::taxYearMonthOf(*period) : -2;
    const int shown = m_period->findData(period && m_period->findData(month) < 0 ? -1 : month);
    {
        const QSignalBlocker blocker(m_period);
        m_period->setCurrentIndex(std::max(shown, 0));
    }
    const bool dates = m_period->currentData().toInt() == -1;
    for (QLineEdit* date : {m_periodStart, m_periodEnd}) {
        date->setEnabled(dates);
    }
    if (period) {
        m_periodStart->setText(QString::fromStdString(formatDayNumber(period->start)));
        m_periodEnd->setText(QString::fromStdString(formatDayNumber(period->end)));
    } else if (!dates) {
        m_periodStart->clear();
        m_periodEnd->clear();
    }
}

// Turns the controls into the model's period. Each row's own clears it, a month sets that month,
// and Dates needs at least a start date. Dates that are refused leave the model's period as it
// was.
void frmStaffList::periodChosen() {
    const int chosen = m_period->currentData().toInt();
    if (chosen == -2) {
        m_model->setPayPeriod(std::nullopt);
        return;
    }
    if (chosen >= 0) {
        m_model->setPayPeriod(batch::taxYearMonth(chosen));
        return;
    }
    m_periodStart->setEnabled(true);
    m_periodEnd->setEnabled(true);
    // Dates has just been picked and nothing is typed yet: the user is sent to the first box, and
    // no error is shown for the gap.
    if (m_periodStart->text().isEmpty()) {
        m_periodStart->setFocus();
        return;
    }
    // A single day, as a daily list has, needs no end date.
    const QString end = m_periodEnd->text().isEmpty() ? m_periodStart->text() : m_periodEnd->text();
    std::string problem;
    // Both dates go to the parser as one text with a space between them; a lone start date is
    // passed twice and gives a period of one day.
    std::optional<batch::PayPeriod> period =
        batch::parsePeriod((m_periodStart->text() + QLatin1Char(' ') + end).toStdString(), problem);
    if (period) {
        // Well-formed dates may still not suit the calculator. Clearing `period` sends that case
        // down the same error path as dates that could not be read.
        if (std::optional<std::string> refused = batch::periodProblem(m_model->list().calculator().name, *period)) {
            problem = *refused;
            period.reset();
        }
    }
    if (!period) {
        showError(QStringLiteral("The pay period cannot be used: %1.").arg(QString::fromStdString(problem)));
        return;
    }
    m_model->setPayPeriod(period);
}

void frmStaffList::addRow() {
    const int row = m_model->rowCount();
    m_model->insertRows(row, 1);
    // A filter could hide the new row; the user wants to type into it.
    m_filter->clear();
    // Mapped only after the filter is cleared: the new row has no name yet, so a filter would
    // leave it without an index in the proxy.
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(row, m_model->nameColumn()));
    m_table->setCurrentIndex(at);
    m_table->scrollTo(at);
    // The name is typed next, however Add row was reached: the keys go into the new row's name.
    m_table->setFocus();
    m_table->edit(at);
}

// Rows are removed from the bottom up, as each removal moves the rows below it. Of rows 3 and 7,
// row 7 goes first and row 3 is still row 3; the other way round, the old row 7 would have become
// row 6. The set also folds the cells of a row into one entry.
void frmStaffList::deleteRows() {
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) {
        rows.insert(m_proxy->mapToSource(index).row());
    }
    // With nothing selected, the row of the current cell is taken.
    if (rows.empty() && m_table->currentIndex().isValid()) {
        rows.insert(m_proxy->mapToSource(m_table->currentIndex()).row());
    }
    if (rows.empty()) {
        return;
    }
    // Undone as one step, so the question before a delete is not needed.
    m_model->undoStack().beginMacro(rows.size() == 1 ? QStringLiteral("Delete a row")
                                                     : QStringLiteral("Delete %1 rows").arg(rows.size()));
    for (const int row : rows) {
        m_model->removeRows(row, 1);
    }
    m_model->undoStack().endMacro();
}

// Rebuilds the lines below the table and the window title from the model, after each change,
// selection or filter. The counts line speaks of the whole list, while the totals and the amount
// to pay over cover the suggested scope, and their text says so.
void frmStaffList::showTotals() {
    const batch::StaffList& list = m_model->list();
    const RowScope scope = suggestedScope();
    const batch::RowChoice rows = rowsOf(scope);
    const batch::StaffTotals totals = list.totals(rows);
    const batch::CalcSpec& calc = list.calculator();
    // When no rows are singled out, the totals already cover the list and are not worked out
    // twice.
    const batch::StaffTotals all = rows ? list.totals() : totals;
    QString counts = QStringLiteral("%1 employees, %2 computed").arg(list.employees()).arg(all.valid);
    if (all.refused > 0) {
        counts += QStringLiteral(", %1 refused (shaded; not in the totals)").arg(all.refused);
    }
    if (all.blank > 0) {
        counts += all.blank == 1 ? QStringLiteral(", 1 blank row (no employee)")
                                 : QStringLiteral(", %1 blank rows (no employee)").arg(all.blank);
    }
    if (m_model->modified()) {
        counts += QStringLiteral(" - not saved");
    }
    m_counts->setText(counts);
    setWindowTitle(m_model->path().isEmpty() ? caption
                                             : caption + QStringLiteral(" - ") + QFileInfo(m_model->path()).fileName());
    // A name and its amount never part at a line end, nor an abbreviation such as R/A at its slash.
    const auto part = [](const std::string& name, std::int64_t cents) {
        QString text = QString::fromStdString(name) + QLatin1Char(' ') + moneyText(cents);
        // Spaces become no-break spaces (U+00A0), and a word joiner (U+2060) after each slash
        // forbids a break there; the line can wrap only between the parts.
        return text.replace(QLatin1Char(' '), QChar(0x00a0))
            .replace(QLatin1Char('/'), QStringLiteral("/") + QChar(0x2060));
    };
    QStringList parts;
    for (std::size_t i = 0; i < calc.inputs.size(); ++i) {
        if (list.paidInput(i)) {
            parts << part(batch::inputCaption(calc, i, PrintLanguage::English), totals.inputCents[i]);
        }
    }
    for (std::size_t i = 0; i < calc.outputs.size(); ++i) {
        if (list.paidOutput(i)) {
            parts << part(batch::outputCaption(calc, i, PrintLanguage::English), totals.outputCents[i]);
        }
    }
    if (totals.paid) {
        parts << part(batch::netPayCaption().english, totals.netCents);
    }
    const QString whose = scope == RowScope::Filtered   ? QStringLiteral("Totals of the %1 rows the filter shows: ")
                          : scope == RowScope::Selected ? QStringLiteral("Totals of the %1 selected rows: ")
                                                        : QStringLiteral("Totals: ");
    // Only the wordings for a filter or a selection have a place for a number, so arg() is used
    // just when `rows` holds a value.
    m_totals->setText((rows ? whose.arg(rows->size()) : whose) + parts.join(QStringLiteral(";  ")));
    m_payOver->setVisible(totals.period);
    const batch::PayOverCaptions& over = batch::payOverCaptions();
    // The label is shown as rich text, so a caption with & or < has to be escaped.
    const auto said = [](const batch::Caption& text) { return QString::fromStdString(text.english).toHtmlEscaped(); };
    // Whose figures the line holds: a selection's or a filter's are not what the employer pays over.
    const QString held = scope == RowScope::Filtered   ? QStringLiteral("the %1 rows the filter shows only")
                         : scope == RowScope::Selected ? QStringLiteral("the %1 selected rows only")
                                                       : QStringLiteral("all %1 employees");
    // An amount never parts at its thousands.
    const auto amount = [](std::int64_t cents) { return moneyText(cents).replace(QLatin1Char(' '), QChar::Nbsp); };
    // All nine texts go in with one arg() call, so nothing inside a caption is taken for a further
    // marker.
    m_payOver->setText(QStringLiteral("<b>%1, %2:</b> %3 %4 + %5 %6 + %7 %8 = <b>%9</b>")
                           .arg(said(over.heading), held.arg(rows ? rows->size() : list.employees()), said(over.paye),
                                amount(totals.payeCents), said(over.uif), amount(totals.uifCents), said(over.sdl),
                                amount(totals.sdlCents), amount(totals.payOverCents())));
    showPartMonths();
}

// Lists the rows whose period, their own or the list's, covers only part of a month, leaving blank
// rows out. Rows are counted from 0 in the list and from 1 on screen, so indexes 2 and 5 read
// \"rows 3, 6\".
void frmStaffList::showPartMonths() {
    const batch::StaffList& list = m_model->list();
    QStringList rows;
    for (std::size_t row = 0; row < list.size(); ++row) {
        if (const std::optional<batch::RowPeriod> period = list.rowPeriod(list.rows()[row]);
            period && period->partMonth() && !batch::blankRow(list.rows()[row])) {
            rows << QString::number(row + 1);
        }
    }
    m_partMonths->setVisible(!rows.isEmpty());
    m_partMonths->setText(
        QStringLiteral("Part month (%1 %2, days beside the row number): type the amounts earned in the days worked, "
                       "not the month's rate.")
            .arg(rows.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"), rows.join(QStringLiteral(", "))));
}

// Does nothing when no cell is being edited. The value is committed before the editor is closed,
// since closing alone would drop what was typed.
void frmStaffList::commitEdit() const {
    // An open editor is a child of the view's viewport; committing it goes through the delegate, as
    // leaving the cell would.
    for (QWidget* editor : m_table->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isVisible()) {
            QAbstractItemDelegate* delegate = m_table->itemDelegate();
            Q_EMIT delegate->commitData(editor);
            Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
}

bool frmStaffList::mayClose() {
    return mayDiscard();
}

bool frmStaffList::mayDiscard() {
    return mayDiscard(QStringLiteral("The staff list has changes that are not saved. Save them?"));
}

// True means the caller may replace the list or close. The open cell is committed first, or a
// value still being typed would be lost without a question. Save passes on the result of save(),
// so a cancelled file dialog or a failed write counts as no.
bool frmStaffList::mayDiscard(const QString& question) {
    commitEdit();
    if (!m_model->modified()) {
        return true;
    }
    switch (m_dialogs.unsaved(this, question)) {
    case StaffListDialogs::Unsaved::Save:
        return save();
    case StaffListDialogs::Unsaved::Discard:
        return true;
    case StaffListDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

// Commits too, so that a value still in its editor counts as unsaved.
bool frmStaffList::hasUnsavedWork() const {
    commitEdit();
    return m_model->modified();
}

// m_discardOnClose lets the window go without the question. An accepted close deletes the window
// and its list; an ignored one leaves everything open.
void frmStaffList::closeEvent(QCloseEvent* event) {
    if (m_discardOnClose || mayClose()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmStaffList::showError(const QString& text) {
    m_context.messages.show(this, MessageSink::Icon::Warning, caption, text);
}

} // namespace quorvel
