#include "windows/staff/frmstafflist.h"

#include "batch/calcspec.h"
#include "services/appcontext.h"
#include "services/settingsstore.h"
#include "services/stafflistmodel.h"
#include "services/staffpdf.h"
#include "widgets/filechooser.h"
#include "widgets/messagesink.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace quorvel {
namespace {

const QString caption = QStringLiteral("Staff List");
const QString csvFilter = QStringLiteral("CSV files (*.csv);;All files (*)");
// Fits the main window's work area on a 1366 x 768 screen.
constexpr QSize firstSize(960, 560);

// The calculators a list may run, by their command-line names, with what the chooser shows.
struct Offered {
    const char* name;
    const char* shown;
};
constexpr Offered offered[] = {
    {"monthly", "Monthly"},
    {"weekly", "Weekly"},
    {"daily", "Daily"},
    {"annual", "Annual"},
    {"net-to-gross", "Net to gross"},
    {"gross-to-net", "Gross to net"},
};

StaffListDialogs standardDialogs() {
    StaffListDialogs dialogs;
    dialogs.openFile = [](QWidget* parent, const QString& title) {
        return QFileDialog::getOpenFileName(parent, title, {}, csvFilter);
    };
    dialogs.saveFile = [](QWidget* parent, const QString& title, const QString& suggested) {
        return QFileDialog::getSaveFileName(parent, title, suggested, csvFilter);
    };
    dialogs.printLanguage = [](QWidget* parent) -> std::optional<PrintLanguage> {
        const QStringList languages{QStringLiteral("English"), QStringLiteral("Afrikaans")};
        bool chosen = false;
        const QString language =
            QInputDialog::getItem(parent, QStringLiteral("Print all"), QStringLiteral("Language of the printouts:"),
                                  languages, 0, false, &chosen);
        if (!chosen) {
            return std::nullopt;
        }
        return language == languages.front() ? PrintLanguage::English : PrintLanguage::Afrikaans;
    };
    dialogs.unsaved = [](QWidget* parent, const QString& text) {
        const auto answer = QMessageBox::question(
            parent, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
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
    // The view and proxy go before the model they look at.
    delete m_table;
    delete m_proxy;
}

QSize frmStaffList::sizeHint() const {
    return firstSize.expandedTo(minimumSizeHint());
}

std::vector<batch::CalcSpec> frmStaffList::calculators() {
    // The Setup values the windows use; a row's own value wins over them.
    PackageSetup setup = deliveredPackageSetup;
    m_context.settings.readSetup(setup, this);
    std::vector<batch::CalcSpec> all = batch::allCalculators(setup);
    std::vector<batch::CalcSpec> chosen;
    for (const Offered& calc : offered) {
        const auto found =
            std::find_if(all.begin(), all.end(), [&calc](const batch::CalcSpec& each) { return each.name == calc.name; });
        chosen.push_back(*found);
    }
    return chosen;
}

void frmStaffList::build() {
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Calc&ulator:"), this);
    m_calculator = new QComboBox(this);
    m_calculator->setObjectName(QStringLiteral("cmbCalculator"));
    for (const Offered& calc : offered) {
        m_calculator->addItem(QString::fromLatin1(calc.shown), QString::fromLatin1(calc.name));
    }
    label->setBuddy(m_calculator);
    bar->addWidget(label);
    bar->addWidget(m_calculator);
    QPushButton* newButton = button(QStringLiteral("&New"), "cmdNew", this);
    QPushButton* openButton = button(QStringLiteral("&Open..."), "cmdOpen", this);
    QPushButton* saveButton = button(QStringLiteral("&Save"), "cmdSave", this);
    QPushButton* exportButton = button(QStringLiteral("Export &results..."), "cmdExport", this);
    QPushButton* addButton = button(QStringLiteral("A&dd row"), "cmdAddRow", this);
    QPushButton* deleteButton = button(QStringLiteral("De&lete rows"), "cmdDeleteRows", this);
    QPushButton* printButton = button(QStringLiteral("&Print all..."), "cmdPrintAll", this);
    for (QPushButton* b : {newButton, openButton, saveButton, exportButton, printButton}) {
        bar->addWidget(b);
    }
    bar->addStretch();
    layout->addLayout(bar);

    // The row commands and the filter under the file commands, so every control fits the window.
    auto* rows = new QHBoxLayout;
    rows->addWidget(addButton);
    rows->addWidget(deleteButton);
    rows->addStretch();
    auto* filterLabel = new QLabel(QStringLiteral("F&ilter by name:"), this);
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
    layout->addWidget(m_counts);
    layout->addWidget(m_totals);
    layout->addWidget(m_payOver);

    connect(m_calculator, &QComboBox::currentIndexChanged, this, &frmStaffList::calculatorChosen);
    connect(newButton, &QPushButton::clicked, this, &frmStaffList::newList);
    connect(openButton, &QPushButton::clicked, this, &frmStaffList::open);
    connect(saveButton, &QPushButton::clicked, this, &frmStaffList::save);
    connect(exportButton, &QPushButton::clicked, this, &frmStaffList::exportResults);
    connect(addButton, &QPushButton::clicked, this, &frmStaffList::addRow);
    connect(deleteButton, &QPushButton::clicked, this, &frmStaffList::deleteRows);
    connect(printButton, &QPushButton::clicked, this, &frmStaffList::printAll);
    connect(m_filter, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_model.get(), &StaffListModel::changed, this, &frmStaffList::showTotals);
}

bool frmStaffList::chooseCalculator(const QString& name) {
    const int index = m_calculator->findData(name);
    if (index < 0) {
        return false;
    }
    m_calculator->setCurrentIndex(index);
    return m_calculator->currentIndex() == index;
}

void frmStaffList::calculatorChosen(int index) {
    if (index == m_shownCalculator) {
        return;
    }
    if (!mayDiscard()) {
        const QSignalBlocker blocker(m_calculator);
        m_calculator->setCurrentIndex(m_shownCalculator);
        return;
    }
    m_shownCalculator = index;
    m_model->reset(calculators()[static_cast<std::size_t>(index)]);
}

void frmStaffList::newList() {
    if (!mayDiscard()) {
        return;
    }
    m_model->reset(calculators()[static_cast<std::size_t>(m_shownCalculator)]);
    addRow();
}

void frmStaffList::open() {
    if (!mayDiscard()) {
        return;
    }
    const QString path = m_dialogs.openFile(this, QStringLiteral("Open a staff list"));
    if (!path.isEmpty()) {
        openFile(path);
    }
}

bool frmStaffList::openFile(const QString& path) {
    // Setup values read afresh, so a list opened after a change in Setup uses the new ones.
    if (const QString error = m_model->load(path, calculators()[static_cast<std::size_t>(m_shownCalculator)]);
        !error.isEmpty()) {
        showError(error);
        return false;
    }
    m_proxy->sort(-1);
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setFocus();
    return true;
}

bool frmStaffList::save() {
    QString path = m_model->path();
    if (path.isEmpty()) {
        path = m_dialogs.saveFile(this, QStringLiteral("Save the staff list"), QStringLiteral("staff.csv"));
        if (path.isEmpty()) {
            return false;
        }
    }
    if (const QString error = m_model->saveInputs(path); !error.isEmpty()) {
        showError(error);
        return false;
    }
    return true;
}

void frmStaffList::exportResults() {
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

QString frmStaffList::askPdfFile() {
    const QString listPath = m_model->path();
    const QString suggested = !m_lastPdf.isEmpty() ? m_lastPdf
                              : listPath.isEmpty()
                                  ? QStringLiteral("staff.pdf")
                                  : QFileInfo(listPath).absolutePath() + QLatin1Char('/') +
                                        QFileInfo(listPath).completeBaseName() + QStringLiteral(".pdf");
    const QString caption = QStringLiteral("Print all to a PDF file");
    const QStringList filters{QStringLiteral("PDF document (*.pdf)")};
    QString chosen;
    if (m_context.files != nullptr) {
        chosen = m_context.files->saveFileName(this, caption, suggested, filters);
    } else {
        DialogFileChooser dialog;
        chosen = dialog.saveFileName(this, caption, suggested, filters);
    }
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty()) {
        chosen += QStringLiteral(".pdf");
    }
    return chosen;
}

void frmStaffList::printAll() {
    const batch::StaffList& list = m_model->list();
    const batch::StaffTotals totals = list.totals();
    if (totals.valid == 0) {
        showError(QStringLiteral("There is no computed row to print: add an employee or correct the refused rows."));
        return;
    }
    PrintLanguage language = PrintLanguage::English;
    if (list.calculator().printLanguages) {
        const std::optional<PrintLanguage> chosen = m_dialogs.printLanguage(this);
        if (!chosen) {
            return;
        }
        language = *chosen;
    }
    const QString path = askPdfFile();
    if (path.isEmpty()) {
        return;
    }
    m_lastPdf = path;
    QProgressDialog progress(QStringLiteral("Printing every employee to %1...").arg(QFileInfo(path).fileName()),
                             QStringLiteral("Cancel"), 0, static_cast<int>(totals.valid), this);
    progress.setWindowTitle(caption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const StaffPdfOutcome outcome =
        writeStaffPdf(list, language, m_context.appFolder, path, [&progress](std::size_t done, std::size_t) {
            progress.setValue(static_cast<int>(done));
            return !progress.wasCanceled();
        });
    progress.reset();
    switch (outcome.status) {
    case StaffPdfOutcome::Status::Written: {
        QString text = (outcome.printed == 1 ? QStringLiteral("1 printout")
                                             : QStringLiteral("%1 printouts").arg(outcome.printed)) +
                       QStringLiteral(" and a page of totals were written to %1.").arg(QDir::toNativeSeparators(path));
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
                                QStringLiteral("Print all was cancelled; no file was written."));
        break;
    case StaffPdfOutcome::Status::Failed:
        showError(outcome.error);
        break;
    }
    activateWindow();
    m_table->setFocus();
}

void frmStaffList::addRow() {
    const int row = m_model->rowCount();
    m_model->insertRows(row, 1);
    // A filter could hide the new row; the user wants to type into it.
    m_filter->clear();
    const QModelIndex at = m_proxy->mapFromSource(m_model->index(row, m_model->nameColumn()));
    m_table->setCurrentIndex(at);
    m_table->scrollTo(at);
}

void frmStaffList::deleteRows() {
    std::set<int, std::greater<>> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) {
        rows.insert(m_proxy->mapToSource(index).row());
    }
    if (rows.empty() && m_table->currentIndex().isValid()) {
        rows.insert(m_proxy->mapToSource(m_table->currentIndex()).row());
    }
    for (const int row : rows) {
        m_model->removeRows(row, 1);
    }
}

void frmStaffList::showTotals() {
    const batch::StaffList& list = m_model->list();
    const batch::StaffTotals totals = list.totals();
    const batch::CalcSpec& calc = list.calculator();
    QString counts = QStringLiteral("%1 employees, %2 computed").arg(list.size()).arg(totals.valid);
    if (totals.refused > 0) {
        counts += QStringLiteral(", %1 refused (shaded; not in the totals)").arg(totals.refused);
    }
    if (m_model->modified()) {
        counts += QStringLiteral(" - not saved");
    }
    m_counts->setText(counts);
    setWindowTitle(m_model->path().isEmpty() ? caption
                                             : caption + QStringLiteral(" - ") + QFileInfo(m_model->path()).fileName());
    // A name and its amount never part at a line end.
    const auto part = [](const std::string& name, std::int64_t cents) {
        QString text = QString::fromStdString(name) + QLatin1Char(' ') + moneyText(cents);
        return text.replace(QLatin1Char(' '), QChar(0x00a0));
    };
    QStringList parts;
    for (std::size_t i = 0; i < calc.inputs.size(); ++i) {
        if (list.moneyInput(i)) {
            parts << part(calc.inputs[i].name, totals.inputCents[i]);
        }
    }
    for (std::size_t i = 0; i < calc.outputs.size(); ++i) {
        parts << part(calc.outputs[i], totals.outputCents[i]);
    }
    m_totals->setText(QStringLiteral("Totals: ") + parts.join(QStringLiteral(";  ")));
    m_payOver->setVisible(totals.period);
    m_payOver->setText(QStringLiteral("<b>Paid over:</b> PAYE %1 + UIF (employee and employer) %2 + skills levy %3 "
                                      "= <b>%4</b>")
                           .arg(moneyText(totals.payeCents), moneyText(totals.uifCents), moneyText(totals.sdlCents),
                                moneyText(totals.payOverCents())));
}

bool frmStaffList::mayDiscard() {
    if (!m_model->modified()) {
        return true;
    }
    switch (m_dialogs.unsaved(this, QStringLiteral("The staff list has changes that are not saved. Save them?"))) {
    case StaffListDialogs::Unsaved::Save:
        return save();
    case StaffListDialogs::Unsaved::Discard:
        return true;
    case StaffListDialogs::Unsaved::Cancel:
        break;
    }
    return false;
}

bool frmStaffList::hasUnsavedWork() const {
    return m_model->modified();
}

void frmStaffList::closeEvent(QCloseEvent* event) {
    if (m_discardOnClose || mayDiscard()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmStaffList::showError(const QString& text) {
    m_context.messages.show(this, MessageSink::Icon::Warning, caption, text);
}

} // namespace quorvel
