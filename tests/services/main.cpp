/*
 * Runs the suites one after another under a single QApplication, with the C locale so that number
 * formats do not depend on the machine, and returns 1 if any test failed.
 */
#include <QApplication>
#include <QLocale>

int runPrintDatabaseTests(int argc, char** argv);
int runReportRunnerTests(int argc, char** argv);
int runPrintServiceTests(int argc, char** argv);
int runReportChartTests(int argc, char** argv);

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    int failures = 0;
    failures += runPrintDatabaseTests(argc, argv);
    failures += runReportRunnerTests(argc, argv);
    failures += runPrintServiceTests(argc, argv);
    failures += runReportChartTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
