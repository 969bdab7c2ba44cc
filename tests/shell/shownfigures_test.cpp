// quorvel-calc writes each figure as the calculator's window shows it: for the same inputs, every
// result field's text (without the grouping spaces) is the text of its output in the command line's
// default CSV, cent for cent and place for place.
#include "batch/batch.h"
#include "calc/setupvalues.h"
#include "shell/calculators.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace quorvel;

namespace {

// "field=text" typed over a window's field, in order; Calculate is pressed after the last.
using Typed = QStringList;
// "output=field": a command-line output and the window's result field that shows it.
using Shown = QStringList;

// The CSV line's cells by the header's names (no cell here holds a comma or a quote).
QMap<QString, QString> csvCells(const std::string& output) {
    const QStringList lines = QString::fromStdString(output).split(QLatin1Char('\n'));
    const QStringList names = lines.value(0).split(QLatin1Char(','));
    const QStringList cells = lines.value(1).split(QLatin1Char(','));
    QMap<QString, QString> byName;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // value() gives an empty string past the end, so a short record leaves empty cells instead
        // of failing here.
        byName.insert(names[i], cells.value(i));
    }
    return byName;
}

} // namespace

// Each data row is worked out twice, once by typing into the real window and once by the batch
// code, and the two texts are compared. A new calculator needs only a new row, provided its inputs
// are the same in both forms.
class ShownFiguresTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixes the default locale, so a typed 2345.67 does not depend on the regional settings of the
    // machine.
    void init() { QLocale::setDefault(QLocale::c()); }

    void defaultOutputIsTheWindowsText_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Typed>("typed");
        QTest::addColumn<QString>("calculator");
        QTest::addColumn<QString>("csv"); // the same inputs for the command line
        // Typed and Shown are both QStringList, so the two columns have the same type and only
        // their meaning differs.
        QTest::addColumn<Shown>("shown");
        using Texts = std::initializer_list<const char*>;
        // Turns the literals into a QStringList, which lets the rows below stay short.
        const auto list = [](Texts texts) {
            QStringList all;
            for (const char* text : texts) {
                all << QString::fromLatin1(text);
            }
            return all;
        };
        // The arguments follow the column order above. The typed fields and the CSV text state the
        // same inputs twice, so a change to one must be made in the other.
        const auto row = [&list](const char* name, const char* window, Texts typed, const char* calculator,
                                 const char* csv, const QStringList& shown) {
            QTest::newRow(name) << QString::fromLatin1(window) << list(typed) << QString::fromLatin1(calculator)
                                << QString::fromLatin1(csv) << shown;
        };
        // The monthly, weekly and daily windows use the same three field names for these outputs,
        // so their rows append this list.
        const QStringList period = list({"uifEmployee=numMAns1", "uifEmployer=numMAns2", "sdl=numMAns3"});
        // Here silgEdit1=40 matches the age column and silgEdit2=123457 the salary column.
        row("annual", "frmAnnual", {"silgEdit1=40", "silgEdit2=123457"}, "annual", "age,salary\n40,123457\n",
            list({"site=numAns(0)", "paye=numAns(1)", "total=numAns(2)"}));
        // The taxable travel allowance shows in whole rand: 1 001 x 60 % is 600.6, shown 601.
        row("monthly", "frmMonthly", {"silgEdit9=40", "silgEdit10=10001", "silgEdit13=1001", "silgEdit15=777"},
            "monthly", "age,salary,travelAllowance,medicalAid\n40,10001,1001,777\n",
            list({"taxableTravelShown=numMTAAns", "periodTax=numMAns"}) + period);
        row("weekly", "frmWeekly", {"silgEdit14=40", "sidbEdit2=2345.67"}, "weekly", "age,salary\n40,2345.67\n",
            list({"periodTax=sidbEdit1"}) + period);
        // The field names swap roles compared with the weekly window: sidbEdit1 takes the salary
        // here and sidbEdit2 shows the tax.
        row("daily", "frmDaily", {"silgEdit23=70", "sidbEdit1=654.32"}, "daily", "age,salary\n70,654.32\n",
            list({"periodTax=sidbEdit2"}) + period);
        // Shared by the two rows below, whose windows differ only in what numGrossSal shows.
        const QStringList package = list(
            {"pension=numPenDeduct", "employerPension=numCCPenDeduct", "provident=numProvFund",
             "employerProvident=numCCProvFund", "uifEmployee=numUIFCont", "uifEmployer=numCCUIFCont",
             "skillsLevy=numCCSkillLev", "tax=numTaxDeduct", "totalCost=numTotCostComp", "onceOffCost=numOnceOff"});
        row("net to gross", "frmQuorvelMon", {"numAge=40", "numNetMonSalReq=12345.67"}, "net-to-gross",
            "period,age,netRequired\nmonthly,40,12345.67\n", list({"grossSalary=numGrossSal"}) + package);
        // The same field names carry other figures here: numNetMonSalReq takes the package amount
        // and numGrossSal shows the take-home pay.
        row("gross to net", "frmStelvarAnn", {"numAge=40", "numNetMonSalReq=250000.55"}, "gross-to-net",
            "period,age,packageAmount\nannual,40,250000.55\n", list({"takeHome=numGrossSal"}) + package);
        // Distances and amounts whole, the rates per km to one place.
        row("car allowance", "frmCarAll1",
            {"numOrigVal=153457", "numAllRec=61234", "numOpenKm=10000", "numCloseKm=47777", "numBussKm=12345"},
            "car-allowance", "origVal,allRec,openKm,closeKm,bussKm\n153457,61234,10000,47777,12345\n",
            list({"days=numDays", "bussDist=numBussDist", "privDist=numPrivDist", "totDist=numTotDist",
                  "fixedCost=numFixedCost", "fractionKm=numFractionKm", "fractionDays=numFractionDays",
                  "yearDays=numYearDays", "fixedRate=numFixedRate", "fuelRate=numFuelRate", "maintRate=numMaintRate",
                  "totRate=numTotRate", "dedClaim=numDedClaim"}));
        row("company car", "frmCompCar", {"numCarValue=187654", "numMonths=7"}, "company-car",
            "fbccCarValue,fbccMonths\n187654,7\n", list({"fbccAns1=numAns1", "fbccAns2=numAns2"}));
        row("car comparison", "frmCarComparison", {"numTaxInc=250001", "numCarVal=220003"}, "car-comparison",
            "cmpTaxInc,cmpCarVal\n250001,220003\n",
            list({"ptComit=numPTComit", "taxAmount=numTaxAmount", "taxAmount2=numTaxAmount2", "taxComit1=numTaxComit1",
                  "taxComit2=numTaxComit2", "taxComit3=numTaxComit3"}));
        row("company house", "frmCompHouse", {"numSalary=200001", "numRooms=4", "numPeriod=7"}, "company-house",
            "raccSalary,raccRooms,raccPeriod\n200001,4,7\n", list({"raccAmount=numAmount"}));
    }

    void defaultOutputIsTheWindowsText() {
        QFETCH(QString, window);
        QFETCH(Typed, typed);
        QFETCH(QString, calculator);
        QFETCH(QString, csv);
        QFETCH(Shown, shown);

        QTemporaryDir dir;
        // Declared after the folder and before the window, so destruction runs window, context,
        // folder and none outlives what it was given.
        test::TestContext context(dir.path());
        std::unique_ptr<QWidget> opened;
        // Windows are looked up by name in the application's own list. A name that matches no
        // entry leaves the pointer null and fails the check after the loop.
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == window) {
                opened.reset(entry.create(context.context));
            }
        }
        QVERIFY(opened);
        opened->show();
        opened->activateWindow();
        // Focus changes reach the fields only in an active window, and the fields take their text
        // when they lose the focus.
        QVERIFY(QTest::qWaitForWindowActive(opened.get()));
        for (const QString& step : typed) {
            // The part before the first equals sign is the object name: "silgEdit2=123457" looks
            // for silgEdit2 and types 123457.
            auto* field = opened->findChild<QLineEdit*>(step.section(QLatin1Char('='), 0, 0));
            QVERIFY2(field, qPrintable(step));
            // Moving the focus on also makes the previous field take its text, so the order of the
            // steps counts.
            field->setFocus();
            // Selects what the field already holds, so the first key replaces it; without this the
            // new digits would join the old text.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, step.section(QLatin1Char('='), 1));
        }
        auto* calculate = opened->findChild<QPushButton*>(QStringLiteral("cmdCalculate"));
        QVERIFY(calculate);
        calculate->setFocus(); // the last field takes its text as it loses the focus
        calculate->click();
        // A message would mean the window refused the inputs or hit a problem. value(0) gives a
        // default message for an empty list, so the text can be built either way.
        QVERIFY2(context.messages.messages.isEmpty(), qPrintable(context.messages.messages.value(0).text));

        // The window's Setup values are the delivered ones its settings file holds.
        const std::vector<batch::CalcSpec> calculators = batch::allCalculators(deliveredPackageSetup);
        // The list stays in a local to the end of the test, because the result is a pointer and
        // not a copy.
        const batch::CalcSpec* found = batch::findCalculator(calculators, calculator.toStdString());
        QVERIFY(found);
        // The batch code is called directly with the CSV text and no process is started; the
        // output comes back as a string.
        const batch::BatchResult result = batch::runBatch(*found, batch::Format::Csv, csv.toStdString());
        QCOMPARE(result.exitStatus, 0);
        const QMap<QString, QString> cells = csvCells(result.output);
        for (const QString& pair : shown) {
            const QString output = pair.section(QLatin1Char('='), 0, 0);
            auto* field = opened->findChild<QLineEdit*>(pair.section(QLatin1Char('='), 1));
            QVERIFY2(field, qPrintable(pair));
            // Checked first, because value() returns an empty string for an unknown name and that
            // would match an empty field.
            QVERIFY2(cells.contains(output), qPrintable(output));
            // Only the grouping is dropped: "123 457" becomes "123457", while decimals stay as
            // shown.
            const QString windowText = field->text().remove(QLatin1Char(' '));
            // Texts are compared, not numbers, so 601 and 601.00 count as different.
            QVERIFY2(cells.value(output) == windowText,
                     qPrintable(QStringLiteral("%1: the window shows %2, the command line writes %3")
                                    .arg(output, field->text(), cells.value(output))));
        }
    }
};

// The windows are widgets, so this test needs the full application object and a platform on which
// a window can become active.
QTEST_MAIN(ShownFiguresTest)
#include "shownfigures_test.moc"
