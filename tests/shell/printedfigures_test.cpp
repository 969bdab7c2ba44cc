// What is printed belongs to the inputs printed with it: whatever the user typed since the last
// Calculate, and in whatever order, the record equals the one a fresh window prints for the same fields.
#include "shell/calculators.h"
#include "support/printfields.h"
#include "support/testsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>
#include <sstream>

using namespace quorvel;

namespace {

// "field=text" types the text over the field; "=" presses Calculate.
using Steps = QStringList;

// Keeps the texts in the order written, because Session::run() plays them from first to last. A
// row can then be given as plain literals: {"silgEdit1=40", "="} types 40 and then calculates.
Steps steps(std::initializer_list<const char*> texts) {
    Steps all;
    for (const char* text : texts) {
        all << QString::fromLatin1(text);
    }
    return all;
}

// Writes the record as one "name=value" line per field, in the record's own order. Comparing two
// such texts therefore checks names, values and order together, and a failed QCOMPARE prints the
// lines themselves instead of only saying that two records differ.
std::string described(const PrintRecord& record) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart. With the stream's default
    // of six, 100000.1 and 100000.4 would both be written as 100000 and a stale figure could pass
    // for the right one.
    out.precision(17);
    for (const PrintField& field : record) {
        out << field.name << '=';
        // The generic lambda is compiled for each type the value can hold, so a type added to
        // PrintField needs an operator<< before this builds.
        std::visit([&out](const auto& value) { out << value; }, field.value);
        out << '\n';
    }
    return out.str();
}

// One calculator window, opened by itself on its own temporary folder and its own test context.
// Two sessions have no folder, context or window in common, which is what lets the second one
// stand for a fresh window in the comparison.
class Session {
public:
    // Finds the calculator by its window name in calculatorEntries(), creates it on this session's
    // context and takes ownership of the widget. A name that is not in the list ends the whole run
    // through qFatal, since nothing after it could work.
    explicit Session(const QString& windowName) {
        m_context = std::make_unique<test::TestContext>(m_dir.path());
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (entry.windowName == windowName) {
                m_window.reset(entry.create(m_context->context));
            }
        }
        if (!m_window) {
            qFatal("no calculator %s", qPrintable(windowName));
        }
        m_window->show();
        m_window->activateWindow();
        // Qt delivers focus events only inside an active window. Without this wait the setFocus()
        // calls in run() would not make one field lose the focus and the next gain it, as happens
        // when a user moves between them.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }
    // The window was created on m_context->context, so it has to go while that context still
    // exists.
    ~Session() { m_window.reset(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Looks through the whole window for a control with this object name and of type T; a control
    // of another type under the same name does not count. A miss stops the run and names the
    // control, so callers use the result without a null check.
    template <class T = QWidget> T* child(const QString& name) const {
        T* found = m_window->findChild<T*>(name);
        if (!found) {
            qFatal("no control %s", qPrintable(name));
        }
        return found;
    }

    // Plays the steps on the open window. A step that is exactly "=" presses Calculate; any other
    // is cut at its first '=': "silgEdit2=100000" gives the field silgEdit2 and the text 100000.
    // Inputs from earlier steps stay as they are, so the order of the steps is part of what is
    // tested.
    void run(const Steps& steps) {
        for (const QString& step : steps) {
            if (step == QLatin1String("=")) {
                // click() presses the button without moving the focus to it, so the field typed in
                // last still has the focus while the figures are worked out.
                child<QPushButton>(QStringLiteral("cmdCalculate"))->click();
                continue;
            }
            const QString name = step.section(QLatin1Char('='), 0, 0);
            auto* field = child<QLineEdit>(name);
            field->setFocus();
            // Selects what the field holds, so that the typing replaces it. Otherwise the second
            // figure of "silgEdit2=100000", "silgEdit2=150000" would be added to the first.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            // Typed key by key, so the window sees the same edits as from a user. An empty text
            // after the '=' types nothing and leaves the old text standing, merely selected.
            QTest::keyClicks(field, step.section(QLatin1Char('='), 1));
        }
    }

    // Print, the name typed, View/Export; the record sent, or nothing when none was.
    std::optional<PrintRecord> print(const QString& name) {
        // Requests of earlier prints stay in the list, so it is the growth of the list, not its
        // being non-empty, that shows this print sent a record.
        const qsizetype before = m_context->printing.requests.size();
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdPrint")), Qt::LeftButton);
        auto* nameField = child<QLineEdit>(QStringLiteral("Text1"));
        // The name is asked for in the print frame. If the field is still hidden after Print, the
        // window did not open the frame, and there is nothing to type into or send.
        if (!nameField->isVisible()) {
            return std::nullopt;
        }
        nameField->setFocus();
        // Nothing is selected first, unlike in run(). A name left over from an earlier print would
        // stay in front of the new one, which is what secondPrintTakesTheNewName() looks for.
        QTest::keyClicks(nameField, name);
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdVR")), Qt::LeftButton);
        if (m_context->printing.requests.size() == before) {
            return std::nullopt;
        }
        // The record is copied into the result, so it can still be read after the session and its
        // context are gone.
        return m_context->printing.requests.last().record;
    }

    // Lets a test look at the requests and messages the window left behind.
    test::TestContext& context() { return *m_context; }

private:
    // Members are destroyed in reverse order, so the folder declared first is removed last, after
    // the window and the context that was given its path.
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestContext> m_context;
    std::unique_ptr<QWidget> m_window;
};

} // namespace

// Each test drives real windows through Session and then reads the records sent to the context's
// print service. The main test compares two windows with each other and holds no expected tax
// figures, so a change in the rates does not touch it.
class PrintedFiguresTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function and each data row. The C locale keeps typed and shown numbers
    // independent of the machine's regional settings, which the comparison with the text "0" below
    // needs.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Two ways to the same fields: the first leaves an input changed after Calculate, or changed in
    // another order; the second types the fields as they end up, then calculates.
    void recordBelongsToItsInputs_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<Steps>("typed");
        QTest::addColumn<Steps>("fresh");
        const auto row = [](const char* name, const char* window, std::initializer_list<const char*> typed,
                            std::initializer_list<const char*> fresh) {
            QTest::newRow(name) << QString::fromLatin1(window) << steps(typed) << steps(fresh);
        };
        // An input changed after Calculate, in every calculator that prints.
        std::map<QString, std::pair<Steps, Steps>> changed;
        // Holds one case per window name; a second call for the same window would replace the
        // first.
        const auto change = [&changed](const char* window, std::initializer_list<const char*> typed,
                                       std::initializer_list<const char*> fresh) {
            changed[QString::fromLatin1(window)] = {steps(typed), steps(fresh)};
        };
        // Calculated for 100000, then changed to 150000 without calculating again: a print from
        // the old figures would differ from the fresh window's, which calculated for 150000. The
        // cases below follow the same pattern.
        change("frmAnnual", {"silgEdit1=40", "silgEdit2=100000", "=", "silgEdit2=150000"},
               {"silgEdit1=40", "silgEdit2=150000", "="});
        change("frmMonthly", {"silgEdit9=40", "silgEdit10=3000", "=", "silgEdit10=5000"},
               {"silgEdit9=40", "silgEdit10=5000", "="});
        change("frmWeekly", {"silgEdit14=40", "sidbEdit2=3000", "=", "sidbEdit2=5000"},
               {"silgEdit14=40", "sidbEdit2=5000", "="});
        change("frmDaily", {"silgEdit23=40", "sidbEdit1=600", "=", "sidbEdit1=900"},
               {"silgEdit23=40", "sidbEdit1=900", "="});
        change("frmCompCar", {"numCarValue=200000", "=", "numCarValue=250000"}, {"numCarValue=250000", "="});
        change("frmCompHouse", {"numSalary=150000", "numPeriod=12", "=", "numSalary=200000"},
               {"numSalary=200000", "numPeriod=12", "="});
        change("frmCarAll1", {"numAllRec=40000", "numOrigVal=150000", "=", "numAllRec=60000"},
               {"numAllRec=60000", "numOrigVal=150000", "="});
        change("frmCarComparison", {"numTaxInc=250000", "numCarVal=180000", "=", "numCarVal=220000"},
               {"numTaxInc=250000", "numCarVal=220000", "="});
        change("frmQuorvelMon", {"numAge=40", "numNetMonSalReq=10000", "=", "numNetMonSalReq=12000"},
               {"numAge=40", "numNetMonSalReq=12000", "="});
        change("frmQuorvelAnn", {"numAge=40", "numNetMonSalReq=120000", "=", "numNetMonSalReq=144000"},
               {"numAge=40", "numNetMonSalReq=144000", "="});
        change("frmStelvarMon", {"numAge=40", "numNetMonSalReq=16000", "=", "numNetMonSalReq=21000"},
               {"numAge=40", "numNetMonSalReq=21000", "="});
        change("frmStelvarAnn", {"numAge=40", "numNetMonSalReq=200000", "=", "numNetMonSalReq=250000"},
               {"numAge=40", "numNetMonSalReq=250000", "="});
        // The staff list prints no record of one calculation.
        const QStringList printNoRecord{QStringLiteral("frmStaffList")};
        for (const CalculatorEntry& entry : calculatorEntries()) {
            if (printNoRecord.contains(entry.windowName)) {
                continue;
            }
            const auto found = changed.find(entry.windowName);
            // The rows come from calculatorEntries() and not from the map, so a calculator added
            // to the program fails here until it gets a case above or a place in printNoRecord.
            QVERIFY2(found != changed.end(), qPrintable(entry.windowName + QStringLiteral(" has no case")));
            QTest::addRow("%s changed", qPrintable(entry.windowName))
                << entry.windowName << found->second.first << found->second.second;
        }
        row("Company house nothing taxable", "frmCompHouse", {"numSalary=15000", "numPeriod=12", "="},
            {"numSalary=15000", "numPeriod=12", "="});
        // Medical aid counts from 65: what the field shows counts when the age allows it, in any order.
        for (const auto& [window, age, salaryStep, medicalStep] :
             {std::tuple{"frmAnnual", "silgEdit1", "silgEdit2=100000", "silgEdit5=10000"},
              std::tuple{"frmMonthly", "silgEdit9", "silgEdit10=9000", "silgEdit15=1000"},
              std::tuple{"frmWeekly", "silgEdit14", "sidbEdit2=2500", "silgEdit18=300"},
              std::tuple{"frmDaily", "silgEdit23", "sidbEdit1=700", "silgEdit24=60"}}) {
            const QString young = QString::fromLatin1(age) + QStringLiteral("=40");
            const QString old = QString::fromLatin1(age) + QStringLiteral("=70");
            const QString salary = QString::fromLatin1(salaryStep);
            const QString medical = QString::fromLatin1(medicalStep);
            const QString calculate = QStringLiteral("=");
            // At 40 the first calculation leaves the medical amount out. Changing the age to 70
            // must bring it in, although the field itself is not typed again.
            QTest::addRow("%s older after medical", window)
                << QString::fromLatin1(window) << Steps{young, salary, medical, calculate, old, calculate}
                << Steps{old, salary, medical, calculate};
            // The reverse: counted at 70, the amount must drop out at 40 even though the field may
            // still show it.
            QTest::addRow("%s younger after medical", window)
                << QString::fromLatin1(window) << Steps{old, medical, salary, calculate, young, calculate}
                << Steps{salary, young, medical, calculate};
            // From 70 to 40 and back to 70: leaving the amount out once must not lose it for the
            // next calculation.
            QTest::addRow("%s older again", window)
                << QString::fromLatin1(window)
                << Steps{old, salary, medical, calculate, young, calculate, old, calculate}
                << Steps{medical, old, salary, calculate};
        }
    }

    void recordBelongsToItsInputs() {
        QFETCH(QString, window);
        QFETCH(Steps, typed);
        QFETCH(Steps, fresh);
        std::optional<PrintRecord> printed;
        {
            // The inner block closes the first window and removes its context and folder before
            // the second opens, so nothing carries over and the two do not compete for the
            // activation.
            Session session(window);
            session.run(typed);
            printed = session.print(QStringLiteral("Thandi Nkosi"));
        }
        QVERIFY(printed);
        Session again(window);
        again.run(fresh);
        const std::optional<PrintRecord> expected = again.print(QStringLiteral("Thandi Nkosi"));
        QVERIFY(expected);
        QCOMPARE(described(*printed), described(*expected));
    }

    // The company house shows no negative taxable amount, and prints none.
    void companyHousePrintsWhatItShows() {
        Session session(QStringLiteral("frmCompHouse"));
        session.run(steps({"numSalary=15000", "numPeriod=12", "="}));
        const QString shown = session.child<QLineEdit>(QStringLiteral("numAmount"))->text();
        // An empty name does not stop the print.
        const std::optional<PrintRecord> record = session.print(QString());
        QVERIFY(record);
        QCOMPARE(shown, QStringLiteral("0"));
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 it allows no slack: a small
        // negative amount would fail.
        QCOMPARE(std::get<double>(test::valueOf(*record, "Amount")), 0.0);
    }

    // A refused calculation says why and prints nothing.
    void refusedCalculationPrintsNothing() {
        Session session(QStringLiteral("frmWeekly"));
        // There is no "=" step, so the refusal has to come from Print itself. The weekly window
        // refuses 5 with 6; 5 with 3 is a pair it accepts in printworking_test.cpp.
        session.run(steps({"silgEdit21=5", "silgEdit22=6"}));
        QVERIFY(!session.print(QStringLiteral("Thandi Nkosi")));
        QVERIFY(session.context().printing.requests.isEmpty());
        QVERIFY(!session.context().messages.messages.isEmpty());
        QVERIFY(!session.child<QWidget>(QStringLiteral("fraPrint"))->isVisible());
    }

    // The second printout's name is the one typed for it, not added to the first.
    void secondPrintTakesTheNewName() {
        Session session(QStringLiteral("frmCompHouse"));
        // A window in which nothing was typed or calculated prints as well, so the test needs no
        // inputs.
        QVERIFY(session.print(QStringLiteral("Lerato Molefe")));
        const std::optional<PrintRecord> second = session.print(QStringLiteral("Kagiso Smit"));
        QVERIFY(second);
        QCOMPARE(std::get<std::string>(test::valueOf(*second, "TPName")), std::string("Kagiso Smit"));
    }
};

// The test class is declared in this .cpp, so its moc output is included below; the program does
// not link without it.
QTEST_MAIN(PrintedFiguresTest)
#include "printedfigures_test.moc"
