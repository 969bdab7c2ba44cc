/*
 * Runs the widget test classes one after another under a single QApplication and adds up the
 * failures each reports.
 */
#include <QApplication>
#include <QLocale>

int runNumberFieldTests(int argc, char** argv);
int runDateFieldTests(int argc, char** argv);
int runDisplayAndTextTests(int argc, char** argv);
int runHostWindowTests(int argc, char** argv);
int runMessageSinkTests(int argc, char** argv);

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    int failures = 0;
    failures += runNumberFieldTests(argc, argv);
    failures += runDateFieldTests(argc, argv);
    failures += runDisplayAndTextTests(argc, argv);
    failures += runHostWindowTests(argc, argv);
    failures += runMessageSinkTests(argc, argv);
    // Reduced to 0 or 1, since some platforms keep only the low eight bits of an exit status and
    // 256 would read as success.
    return failures == 0 ? 0 : 1;
}
