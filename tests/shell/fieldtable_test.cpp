// Every calculator window shows its command-line calculator's fields: a window field bound to an
// input carries that input's label, kind, range, places, digits and default; every input the window
// does not fix by what it is is bound in it exactly once; every bound result shows the output's
// places. What a window does otherwise is its row of rules here, and a window without one fails.
#include "batch/batch.h"
#include "calc/packagefields.h"
#include "calc/setupvalues.h"
#include "shell/calculators.h"
#include "support/boundfields.h"
#include "support/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

using namespace quorvel;

namespace {

// What a window does otherwise than show each of its command-line calculator's inputs as a field
// labelled as the command line's table labels it.
struct WindowRules {
    test::BoundFieldRules rules;
    // The table the window's labels come from where its period words them otherwise than the
    // command line's; null for the command line's own.
    const FieldTable* labels = nullptr;
};

// The package window's employer car and medical costs go by the label of the amount beside them;
// each line of other expenses by the description typed on it.
QStringList packageUnlabelled() {
    QStringList inputs{QStringLiteral("carCost"), QStringLiteral("employerMedical")};
    for (const InputField& input : packageFields(PackageFamily::NetToGross).inputs) {
        if (input.name.starts_with("otherExpenses")) {
            inputs << QString::fromStdString(input.name);
        }
    }
    return inputs;
}

// Every window of the catalogue that has a command-line calculator; a window missing here fails.
const std::map<QString, WindowRules>& windowRules() {
    using enum PackageFamily;
    static const test::BoundFieldRules package{.fixed = {QStringLiteral("period")}, .unlabelled = packageUnlabelled()};
    static const std::map<QString, WindowRules> rules{
        {QStringLiteral("frmAnnual"), {}},
        {QStringLiteral("frmMonthly"), {}},
        {QStringLiteral("frmWeekly"), {}},
        {QStringLiteral("frmDaily"), {}},
        {QStringLiteral("frmCarAll1"), {{.padded = true}}},
        {QStringLiteral("frmCompCar"), {}},
        // The comparison reads the car allowance window's fuel and maintenance choices.
        {QStringLiteral("frmCarComparison"), {{.fixed = {QStringLiteral("inclFuel"), QStringLiteral("inclMaint")}}}},
        {QStringLiteral("frmCompHouse"), {}},
        // A package window is for one period, so it has no field for it; an annual one asks for the
        // annual salary.
        {QStringLiteral("frmQuorvelMon"), {package}},
        {QStringLiteral("frmQuorvelAnn"), {package, &packageFields(NetToGross, PackagePeriod::Annual)}},
        {QStringLiteral("frmStelvarMon"), {package}},
        {QStringLiteral("frmStelvarAnn"), {package, &packageFields(GrossToNet, PackagePeriod::Annual)}},
    };
    return rules;
}

// The fields a window of `calculator` shows: its inputs (the Setup values among them, which the
// window's Setup frame shows) and its results as the command line gives them, labelled from
// `labels` where the window's period words them otherwise.
FieldTable windowTable(const batch::CalcSpec& calculator, const FieldTable* labels) {
    FieldTable table;
    table.inputs = calculator.inputs;
    for (std::size_t i = 0; i < calculator.outputs.size(); ++i) {
        table.outputs.push_back({calculator.outputs[i], {}, batch::outputDecimals(calculator, i)});
    }
    if (labels != nullptr) {
        for (InputField& input : table.inputs) {
            const auto own = std::find_if(labels->inputs.begin(), labels->inputs.end(),
                                          [&input](const InputField& field) { return field.name == input.name; });
            if (own != labels->inputs.end()) {
                input.caption = own->caption;
                input.label = own->label;
            }
        }
    }
    return table;
}

} // namespace

class FieldTableTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void catalogueNamesCalculatorsTheCommandLineHas() {
        const std::vector<batch::CalcSpec> calculators = batch::allCalculators(deliveredPackageSetup);
        std::set<QString> named;
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (*entry.batchName != '\0') {
                QVERIFY2(batch::findCalculator(calculators, entry.batchName), entry.batchName);
                named.insert(entry.windowName);
            }
        }
        QVERIFY(!named.empty());
        // Rules kept for a window the catalogue no longer ties to a calculator would check nothing.
        for (const auto& [window, rules] : windowRules()) {
            QVERIFY2(named.count(window) == 1, qPrintable(window));
        }
    }

    void windowFieldsAreTheCalculatorsFields_data() {
        QTest::addColumn<QString>("window");
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (*entry.batchName != '\0') {
                QTest::newRow(qPrintable(entry.windowName)) << entry.windowName;
            }
        }
    }

    void windowFieldsAreTheCalculatorsFields() {
        QFETCH(QString, window);
        const auto rules = windowRules().find(window);
        QVERIFY2(rules != windowRules().end(), qPrintable(window + QStringLiteral(" has no rules in this test")));
        QTemporaryDir dir;
        test::TestContext context(dir.path());
        std::unique_ptr<QWidget> opened;
        const char* calculatorName = "";
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == window) {
                opened.reset(entry.create(context.context));
                calculatorName = entry.batchName;
            }
        }
        QVERIFY(opened);
        // The window's Setup values are the delivered ones its settings file holds, so every
        // default compares with the command line's.
        const std::vector<batch::CalcSpec> calculators = batch::allCalculators(deliveredPackageSetup);
        const batch::CalcSpec* calculator = batch::findCalculator(calculators, calculatorName);
        QVERIFY(calculator);
        test::checkBoundFields(*opened, windowTable(*calculator, rules->second.labels), rules->second.rules);
    }
};

QTEST_MAIN(FieldTableTest)
#include "fieldtable_test.moc"
