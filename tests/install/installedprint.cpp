// Prints the annual calculator's record to PDF with nothing but what an install delivered:
// the data folder an installed program finds, its print database and its template.
#include "calc/annualtax.h"
#include "services/datafolders.h"
#include "services/printdatabase.h"
#include "services/reportprinter.h"
#include "services/reportrunner.h"
#include "support/testsupport.h"
#include "windows/common/reportpreview.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <iostream>

// Runs the whole chain from calculation to PDF, each step feeding the next: the located folders
// give the print database, the calculated result becomes the record written into it, and the
// runner then renders the template against that same database. Exit code 2 means a wrong number of
// arguments, 1 a step that failed and gave its reason on stderr, and 0 a rendered report.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: installed_print INSTALLED_BIN_FOLDER OUTPUT_PDF\n";
        return 2;
    }
    using namespace quorvel;
    QTemporaryDir user;
    const DataFolders folders =
        locateDataFolders(QString::fromLocal8Bit(argv[1]), user.path(), /*resourcesWritable=*/false);
    // The temporary user folder starts out empty, so both delivered databases have to be copied on
    // this first call; any other count means one was not delivered.
    if (!folders.problem.isEmpty() || folders.copied.size() != 2) {
        std::cerr << "the installed databases were not found: " << folders.problem.toStdString() << '\n';
        return 1;
    }
    AnnualInput input;
    input.age = 40;
    input.salary = 100000;
    TaxState tax;
    const AnnualResult result = calculateAnnualTax(input, tax);
    const QString printDb = folders.databases + QStringLiteral("/Crysprin.mdb");
    if (const auto error = PrintDatabase(printDb).writeRecord(
            QStringLiteral("IRP5Ann"), annualPrintRecord(input, result, "Installed Check", PrintLanguage::English))) {
        std::cerr << error->toStdString() << '\n';
        return 1;
    }
    test::RecordingMessageSink messages;
    test::RecordingFileChooser files;
    ReportPrinter printer(files);
    ReportRunner runner(printDb, messages, printer, files, quorvel::makeReportPreview);
    runner.setReportFileName(folders.resources + QStringLiteral("/Annual.rpt"));
    if (const auto error = runner.renderToPdf(QString::fromLocal8Bit(argv[2]))) {
        std::cerr << error->toStdString() << '\n';
        return 1;
    }
    return 0;
}
