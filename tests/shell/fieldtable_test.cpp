// Every calculator window shows its command-line calculator's fields: a window field bound to an
// input carries that input's label, range, places, digits and default; every input the window
// should show is bound in it; every bound result shows the output's places.
#include "batch/batch.h"
#include "calc/setupvalues.h"
#include "shell/calculators.h"
#include "support/testsupport.h"
#include "widgets/datefield.h"
#include "widgets/fieldbinding.h"
#include "widgets/numberdisplay.h"
#include "widgets/numberfield.h"

#include <QLabel>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace quorvel;

namespace {

// Inputs a window fixes by what it is rather than shows as a field, by window.
const std::map<QString, std::set<std::string>>& notShown() {
    static const std::map<QString, std::set<std::string>> inputs{};
    return inputs;
}

// The digits before the point of the largest value, as the field must let them be typed.
int digitsOf(double largest) {
    return static_cast<int>(QString::number(static_cast<qint64>(std::floor(std::fabs(largest)))).size());
}

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

} // namespace

class FieldTableTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    void catalogueNamesCalculatorsTheCommandLineHas() {
        const std::vector<batch::CalcSpec> calculators = batch::allCalculators(deliveredPackageSetup);
        int named = 0;
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (*entry.batchName != '\0') {
                QVERIFY2(batch::findCalculator(calculators, entry.batchName), entry.batchName);
                ++named;
            }
        }
        QVERIFY(named > 0);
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

        std::map<const QWidget*, QString> labels;
        for (const QLabel* label : opened->findChildren<QLabel*>()) {
            if (label->buddy() != nullptr) {
                labels[label->buddy()] = label->text();
            }
        }
        std::set<std::string> bound;
        for (const QWidget* widget : opened->findChildren<QWidget*>()) {
            const std::string name = boundFieldName(widget).toStdString();
            if (name.empty()) {
                continue;
            }
            const QString where = window + QLatin1Char(':') + widget->objectName() + QLatin1Char(' ') + text(name);
            QVERIFY2(bound.insert(name).second, qPrintable(where + QStringLiteral(" is bound twice")));
            const auto input = std::find_if(calculator->inputs.begin(), calculator->inputs.end(),
                                            [&name](const batch::InputSpec& spec) { return spec.name == name; });
            // What the window shows against what the calculator says, both written out on a difference.
            QStringList differences;
            const auto compare = [&differences](const char* what, const QVariant& shown, const QVariant& said) {
                if (shown != said) {
                    differences
                        << QStringLiteral("%1 %2, not %3").arg(QLatin1String(what), shown.toString(), said.toString());
                }
            };
            if (input == calculator->inputs.end()) {
                const auto output = std::find(calculator->outputs.begin(), calculator->outputs.end(), name);
                QVERIFY2(output != calculator->outputs.end(), qPrintable(where + QStringLiteral(" is no field")));
                const auto* display = qobject_cast<const NumberDisplay*>(widget);
                QVERIFY2(display, qPrintable(where + QStringLiteral(" shows no figure")));
                const auto index = static_cast<std::size_t>(output - calculator->outputs.begin());
                compare("places", display->decimals(), batch::outputDecimals(*calculator, index));
            } else {
                const auto label = labels.find(widget);
                QVERIFY2(label != labels.end(), qPrintable(where + QStringLiteral(" has no label")));
                compare("label", label->second, text(windowLabel(*input, PrintLanguage::English)));
                if (const auto* number = qobject_cast<const NumberField*>(widget)) {
                    compare("number field", true, input->kind == InputKind::Number);
                    compare("places", number->decimals(), input->decimals);
                    compare("minimum", number->minimum(), input->minimum);
                    compare("maximum", number->maximum(), input->maximum);
                    compare("digits", number->maxLength(), digitsOf(input->maximum));
                    compare("default", number->value(), input->defaultValue);
                } else if (const auto* date = qobject_cast<const DateField*>(widget)) {
                    compare("date field", true, input->kind == InputKind::Date);
                    compare("default", date->dayNumber(), input->defaultValue);
                } else {
                    differences << QStringLiteral("a field of no kind this test knows");
                }
            }
            QVERIFY2(differences.isEmpty(), qPrintable(where + QStringLiteral(": ") + differences.join(u"; ")));
        }
        const auto hidden = notShown().find(window);
        for (const batch::InputSpec& input : calculator->inputs) {
            const bool fixed = hidden != notShown().end() && hidden->second.count(input.name) == 1;
            QVERIFY2(fixed || bound.count(input.name) == 1,
                     qPrintable(window + QStringLiteral(" shows no field for ") + text(input.name)));
        }
    }
};

QTEST_MAIN(FieldTableTest)
#include "fieldtable_test.moc"
