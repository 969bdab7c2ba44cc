/*
 * Tests StaffListModel, the table over a batch::StaffList, with calculators made from the
 * delivered Setup values. Typically a small CSV file is written and loaded, and the figures are
 * followed from the input cells through the row's result to the totals, the payslip, the results
 * file or the undo stack. Rows that cannot be calculated carry a reason and stay out of the
 * totals. Later tests cover the pay period, which is saved in a file beside the list, named like
 * it with .period added: when it is read, replaced or refused.
 */
#include "batch/calcspec.h"
#include "calc/periodtax.h"
#include "calc/taxyear.h"
#include "services/stafflistmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <sys/stat.h>

using namespace quorvel;

namespace {

// The delivered Setup values: what a list uses when a row gives none of its own.
batch::CalcSpec calculator(const char* name) {
    // The vector is local, so the match is returned as a copy. The name must be one that
    // allCalculators() gives, as the search result is dereferenced directly.
    const std::vector<batch::CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
    return *std::find_if(all.begin(), all.end(), [name](const batch::CalcSpec& c) { return c.name == name; });
}

std::size_t outputIndex(const batch::StaffList& list, const char* name) {
    // A name that is not there gives outputs.size(), one past the last valid index, so callers
    // must use a name the calculator has.
    const auto& outputs = list.calculator().outputs;
    return static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), name) - outputs.begin());
}

constexpr int sortRole() {
    return StaffListModel::sortRole;
}

std::size_t inputIndex(const batch::StaffList& list, const char* name) {
    // Works like outputIndex(), but an input is a struct and is matched by its name member.
    const auto& inputs = list.calculator().inputs;
    return static_cast<std::size_t>(
        std::find_if(inputs.begin(), inputs.end(), [name](const batch::InputSpec& i) { return i.name == name; }) -
        inputs.begin());
}

} // namespace

class StaffListTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // QVERIFY leaves its function with a bare return, so it cannot be used in one that returns a
    // path; qFatal ends the program instead. An earlier file of the same name in m_dir is
    // overwritten.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            qFatal("cannot write the test file");
        }
        return path;
    }

private Q_SLOTS:
    // Expected totals are in cents. One percent of a whole rand amount is that same number in
    // cents: 1% of 7800 rand is 78.00, or 7800 cents. Hence the UIF of both sides at 1% is twice
    // the salary, and the levy at 1% is the salary once.
    void loadsAndTotals_data() {
        QTest::addColumn<QString>("calc");
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<int>("refusedRow"); // -1: every row computes
        QTest::addColumn<QString>("reason");
        QTest::addColumn<qint64>("payeCents");
        QTest::addColumn<qint64>("uifCents");
        QTest::addColumn<qint64>("sdlCents");

        QFile sample(QStringLiteral(QV_SAMPLE_LIST));
        QVERIFY(sample.open(QIODevice::ReadOnly));
        // Six employees, each also checked on the command line: PAYE, UIF both sides, levy.
        QTest::newRow("sample") << "monthly" << sample.readAll() << -1 << QString() << qint64{3693976} << qint64{116696}
                                << qint64{150801};
        // Row 1, B, is left out. PAYE is 759.00 for A and 57.00 for C, together 81600 cents; UIF
        // is 2 x 11700 = 23400 and the levy 11700.
        QTest::newRow("a salary with cents is refused and left out")
            << "monthly" << QByteArray("name,salary\nA,7800\nB,12.5\nC,3900\n") << 1 << "salary: must be a whole number"
            << qint64{75900 + 5700} << qint64{2 * (7800 + 3900)} << qint64{7800 + 3900};
        // The expected reason is left empty, so the test only asks that some reason is shown;
        // refusedDateRowSaysWhatTheWindowSays() compares the text.
        QTest::newRow("an end before the start gives the window's message")
            << "monthly" << QByteArray("name,salary,startDate,endDate\nA,3900,,\nB,3900,10/03/2007,09/03/2007\n") << 1
            << QString() << qint64{5700} << qint64{7800} << qint64{3900};
        // 2% of 500 for the employee is 10.00, or 1000 cents. The employer's rate and the levy are
        // 0 in the row, so they add nothing.
        QTest::newRow("a row's own UIF rate wins over Setup")
            << "weekly" << QByteArray("name,salary,employeeUIF,employerUIF,skillLevy\nA,500,2,0,0\n") << -1 << QString()
            << qint64{0} << qint64{1000} << qint64{0};
        // The only row is refused, so it is out of the totals and all of them are 0.
        QTest::newRow("more days this week than normal")
            << "weekly" << QByteArray("name,salary,normalWeekDays,thisWeekDays\nA,1000,5,6\n") << 0 << QString()
            << qint64{0} << qint64{0} << qint64{0};
    }

    void loadsAndTotals() {
        QFETCH(QString, calc);
        QFETCH(QByteArray, csv);
        QFETCH(int, refusedRow);
        QFETCH(QString, reason);
        QFETCH(qint64, payeCents);
        QFETCH(qint64, uifCents);
        QFETCH(qint64, sdlCents);
        // The model starts with the annual calculator; load() must switch it to the one it is
        // given.
        StaffListModel model(calculator("annual"));
        QCOMPARE(model.load(write(QStringLiteral("list.csv"), csv), calculator(calc.toLatin1().constData())),
                 QString());
        QVERIFY(!model.modified());
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString shown = model.data(model.index(row, model.reasonColumn()), Qt::DisplayRole).toString();
            // A reason stands in the refused row and in no other. That row's first output cell is
            // then invalid, so the table shows nothing in place of a figure.
            QCOMPARE(!shown.isEmpty(), row == refusedRow);
            QCOMPARE(model.data(model.index(row, model.outputColumn(0)), Qt::DisplayRole).isValid(), row != refusedRow);
            if (row == refusedRow && !reason.isEmpty()) {
                QCOMPARE(shown, reason);
            }
        }
        const batch::StaffTotals totals = model.list().totals();
        QCOMPARE(totals.refused, refusedRow < 0 ? 0u : 1u);
        // period is set for the monthly and weekly calculators used here; a net-to-gross list
        // leaves it unset, see savesAndReadsBackToTheCent().
        QVERIFY(totals.period);
        QCOMPARE(totals.payeCents, payeCents);
        QCOMPARE(totals.uifCents, uifCents);
        QCOMPARE(totals.sdlCents, sdlCents);
        // The amount to pay over is the three sums together: for the sample, 3693976 + 116696 +
        // 150801 = 3961473 cents.
        QCOMPARE(totals.payOverCents(), payeCents + uifCents + sdlCents);
    }

    void refusedDateRowSaysWhatTheWindowSays() {
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(write(QStringLiteral("d.csv"), "name,startDate,endDate\nA,10/03/2007,09/03/2007\n"),
                            calculator("monthly")),
                 QString());
        const QString shown = model.data(model.index(0, model.reasonColumn()), Qt::DisplayRole).toString();
        // The same dates as day numbers: the tax year begins on 1 March, so +9 is 10 March and +8
        // is 9 March, one day before the start.
        const std::optional<CheckMessage> window = monthlyDateCheck(taxYearFirstDay + 9, taxYearFirstDay + 8);
        QVERIFY(window);
        // Only the end is compared, since the row's reason may put something before the window's
        // text.
        QVERIFY2(shown.endsWith(QString::fromStdString(window->text)), qPrintable(shown));
    }

    void editingACellRecomputesItsRowAndTheTotals() {
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(QStringLiteral(QV_SAMPLE_LIST), calculator("monthly")), QString());
        const std::size_t salary = inputIndex(model.list(), "salary");
        const std::size_t tax = outputIndex(model.list(), "periodTax");
        const batch::StaffTotals before = model.list().totals();
        // The spy must be in place before the edit, as it counts only signals sent after it was
        // made.
        QSignalSpy rowChanged(&model, &QAbstractItemModel::dataChanged);

        // Naledi (row 2) earns what Sipho (row 5) does: her tax becomes his.
        QVERIFY(model.setData(model.index(2, model.inputColumn(salary)), QStringLiteral("3900"), Qt::EditRole));
        // One edit sends one dataChanged, and its first argument, the top-left index, lies in the
        // edited row.
        QCOMPARE(rowChanged.count(), 1);
        QCOMPARE(rowChanged.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(model.list().rows()[2].figures.values[tax], model.list().rows()[5].figures.values[tax]);
        QVERIFY(model.modified());
        batch::StaffTotals after = model.list().totals();
        // The tax falls from 759.00 to 57.00 as the salary goes from 7800 to 3900, so the totals
        // lose 70200 cents of PAYE and 390000 cents of salary.
        QCOMPARE(after.payeCents, before.payeCents - 75900 + 5700);
        QCOMPARE(after.inputCents[salary], before.inputCents[salary] - 390000);

        // A text the field would not take refuses the row and takes it out of every total.
        QVERIFY(model.setData(model.index(2, model.inputColumn(salary)), QStringLiteral("abc"), Qt::EditRole));
        after = model.list().totals();
        QCOMPARE(after.refused, 1u);
        // Measured from the first totals: the whole 75900 is gone, since the row now adds no tax,
        // not even the 5700 of the edit before.
        QCOMPARE(after.payeCents, before.payeCents - 75900);

        // The name shows once, in its column; the row header numbers the row (and a part month's days,
        // which an edit of the dates changes).
        QSignalSpy headerChanged(&model, &QAbstractItemModel::headerDataChanged);
        QVERIFY(model.setData(model.index(2, model.nameColumn()), QStringLiteral("Naledi Dube"), Qt::EditRole));
        QCOMPARE(headerChanged.count(), 1);
        // The header counts from 1, so the row with index 2 shows 3.
        QCOMPARE(model.headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("3"));
        // A new name does not make the salary readable: the row stays refused, with the reason
        // about its salary text.
        QCOMPARE(model.data(model.index(2, model.reasonColumn()), Qt::DisplayRole).toString(),
                 QStringLiteral("salary: not a number: \"abc\""));
        // The text stays as typed, to be corrected.
        QCOMPARE(model.data(model.index(2, model.inputColumn(salary)), Qt::EditRole).toString(), QStringLiteral("abc"));

        // Outputs are not edited.
        QVERIFY(!model.setData(model.index(0, model.outputColumn(tax)), QStringLiteral("1"), Qt::EditRole));
    }

    void savesAndReadsBackToTheCent() {
        StaffListModel model(calculator("net-to-gross"));
        // The first name holds a comma and one added later holds quotes, so both kinds of CSV
        // quoting go through the save and the load.
        const QByteArray csv = "name,period,age,netRequired,medicalAidOwn,principalMembers,employeeUIF\n"
                               "\"Botha, Johan\",monthly,67,15000.55,900,2,\n"
                               "Naledi,annual,27,180000,,,0.5\n"
                               "Sipho,monthly,22,0,,,\n";
        QCOMPARE(model.load(write(QStringLiteral("n.csv"), csv), calculator("net-to-gross")), QString());
        QVERIFY(model.insertRows(3, 1));
        QVERIFY(model.setData(model.index(3, model.nameColumn()), QStringLiteral("New \"one\""), Qt::EditRole));
        QVERIFY(model.setData(model.index(3, model.inputColumn(inputIndex(model.list(), "carValue"))),
                              QStringLiteral("250000"), Qt::EditRole));
        QVERIFY(model.setData(model.index(3, model.inputColumn(inputIndex(model.list(), "netRequired"))),
                              QStringLiteral("22000"), Qt::EditRole));
        // The row goes before the save, so three are left: the first two and the added one, now at
        // index 2.
        QVERIFY(model.removeRows(2, 1)); // Sipho, refused: nothing to calculate
        const QString saved = m_dir.filePath(QStringLiteral("saved.csv"));
        QCOMPARE(model.saveInputs(saved), QString());
        QVERIFY(!model.modified());

        // Starts as monthly, so only load() can have made it a net-to-gross list.
        StaffListModel again(calculator("monthly"));
        QCOMPARE(again.load(saved, calculator("net-to-gross")), QString());
        QCOMPARE(again.rowCount(), 3);
        for (std::size_t row = 0; row < 3; ++row) {
            const batch::StaffRow& a = model.list().rows()[row];
            const batch::StaffRow& b = again.list().rows()[row];
            QCOMPARE(b.name, a.name);
            // The input texts come back as typed, empty cells included, so a default stays a
            // default and is not written out as a figure.
            QCOMPARE(b.texts, a.texts);
            QVERIFY(!b.figures.error);
            QCOMPARE(b.figures.values.size(), a.figures.values.size());
            for (std::size_t i = 0; i < a.figures.values.size(); ++i) {
                // Rounded to whole cents first, since the figures are doubles: 123.456 and 123.457
                // both count as 12346.
                QCOMPARE(std::llround(b.figures.values[i] * 100), std::llround(a.figures.values[i] * 100));
            }
        }
        QCOMPARE(again.list().totals().outputCents, model.list().totals().outputCents);
        QVERIFY(!again.list().totals().period);
        // The results go to a file of their own, with every output and the reason column.
        const QString results = m_dir.filePath(QStringLiteral("results.csv"));
        QCOMPARE(model.exportResults(results), QString());
        QFile exported(results);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QStringList header = QString::fromUtf8(exported.readLine().trimmed()).split(QLatin1Char(','));
        // These are the last columns for this calculator; no netPay stands before error, as it
        // does for a monthly list.
        QVERIFY(header.join(QLatin1Char(','))
                    .endsWith(QStringLiteral(",grossSalary,totalCost,onceOffCost,medicalBenefit,"
                                             "taxFreeMedical,raLimitA,raBaseC,raLimitC,cashSalary,error")));
        // Each figure as the table shows it, so the column adds up to the total shown.
        const qsizetype taxColumn = header.indexOf(QStringLiteral("tax"));
        std::int64_t taxCents = 0;
        while (!exported.atEnd()) {
            // Counted from the end: a quoted name may hold a comma, the figures never do.
            const QStringList cells = QString::fromUtf8(exported.readLine().trimmed()).split(QLatin1Char(','));
            // A comma in the name makes one cell more. With 20 header columns and tax at 12, a row
            // split into 21 cells has its tax at 21 - (20 - 12) = 13.
            const QString cell = cells.at(cells.size() - (header.size() - taxColumn));
            QVERIFY2(QRegularExpression(QStringLiteral("^-?[0-9]+\\.[0-9]{2}$")).match(cell).hasMatch(),
                     qPrintable(cell));
            // With two decimals checked above, dropping the point leaves cents: 1234.50 becomes
            // 123450. Adding whole cents keeps the sum exact.
            taxCents += QString(cell).remove(QLatin1Char('.')).toLongLong();
        }
        const auto& outputs = model.list().calculator().outputs;
        const auto taxAt = static_cast<std::size_t>(std::find(outputs.begin(), outputs.end(), "tax") - outputs.begin());
        QCOMPARE(taxCents, model.list().totals().outputCents[taxAt]);
    }

    void sortsNumbersAndDatesByValue() {
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(write(QStringLiteral("s.csv"), "name,salary,startDate,endDate\n"
                                                           "A,900,20/03/2007,31/03/2007\n"
                                                           "B,10000,15/04/2007,30/04/2007\n"
                                                           "C,,01/12/2007,31/12/2007\n"),
                            calculator("monthly")),
                 QString());
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        // Without this the proxy sorts by the shown text, where "10000" comes before "900" and
        // dates go by their day.
        proxy.setSortRole(StaffListModel::sortRole);
        // Reads the names in the proxy's order; each is one letter, so the order can be compared
        // as a three-letter string.
        const auto order = [&proxy] {
            QString names;
            for (int row = 0; row < proxy.rowCount(); ++row) {
                names += proxy.index(row, 0).data().toString();
            }
            return names;
        };
        proxy.sort(model.inputColumn(inputIndex(model.list(), "salary")));
        QCOMPARE(order(), QStringLiteral("CAB")); // an empty salary is the default 0
        // The start dates are 20 March, 15 April and 1 December, so the latest first is C, B, A.
        // Sorted as text they would give A, B, C.
        proxy.sort(model.inputColumn(inputIndex(model.list(), "startDate")), Qt::DescendingOrder);
        QCOMPARE(order(), QStringLiteral("CBA"));
    }

    void refusesBadFilesAndKeepsTheList_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message"); // after "FILE: "
        QTest::newRow("unknown column") << QByteArray("name,salary,wage\nA,1,2\n")
                                        << "row 1 (the header), column 3: \"wage\" is no input of the monthly";
        QTest::newRow("empty file") << QByteArray("") << "the CSV input has no header row of input names";
        QTest::newRow("numbers for a header")
            << QByteArray("A,7800\n") << "row 1 (the header), column 1: \"A\" is no input";
        QTest::newRow("too many fields") << QByteArray("name,salary\nA,1\nB,2,3\n")
                                         << "row 2 (line 3): the row has 3 values but the header names 2";
        // The length 6 is given because the last two bytes are zero and would end a C string
        // early.
        QTest::newRow("not text") << QByteArray("PK\x03\x04\x00\x00", 6) << "not a text file";
        QTest::newRow("not UTF-8") << QByteArray("name,salary\n\xff\xfe,1\n") << "not a text file";
        // Forms a lax decoder lets through: a surrogate, overlong encodings, beyond U+10FFFF.
        QTest::newRow("surrogate") << QByteArray("name,salary\nA\xed\xa0\x80,1\n") << "not a text file";
        QTest::newRow("overlong 3-byte") << QByteArray("name,salary\nA\xe0\x80\xaf,1\n") << "not a text file";
        QTest::newRow("overlong 4-byte") << QByteArray("name,salary\nA\xf0\x80\x80\xaf,1\n") << "not a text file";
        QTest::newRow("beyond Unicode") << QByteArray("name,salary\nA\xf4\x90\x80\x80,1\n") << "not a text file";
        // The last two bytes begin a three-byte character whose third byte does not come, so the
        // check must also hold at the very end of the input.
        QTest::newRow("cut at the end") << QByteArray("name,salary\nA,1\xe2\x82") << "not a text file";
        QTest::newRow("open quote") << QByteArray("name,salary\n\"A,1\n") << "row 1 (line 2): the quote opened";
        QTest::newRow("column twice") << QByteArray("salary,name,salary\n")
                                      << "row 1 (the header), column 3: \"salary\" is given twice";
    }

    void refusesBadFilesAndKeepsTheList() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(QStringLiteral(QV_SAMPLE_LIST), calculator("monthly")), QString());
        // The edit makes the kept list differ from its file, so a list quietly read again from
        // disk would not pass the name check below.
        QVERIFY(model.setData(model.index(0, model.nameColumn()), QStringLiteral("Edited"), Qt::EditRole));
        const QString path = write(QStringLiteral("bad.csv"), bytes);
        const QString error = model.load(path, calculator("monthly"));
        // The refused file is named first, although the model still holds the other one.
        QVERIFY2(error.startsWith(path + QStringLiteral(": ") + message), qPrintable(error));
        QCOMPARE(model.rowCount(), 6);
        QCOMPARE(model.list().rows()[0].name, std::string("Edited"));
        QVERIFY(model.modified());
        // The path must stay that of the kept list; otherwise a later save to it would write over
        // the refused file.
        QCOMPARE(model.path(), QStringLiteral(QV_SAMPLE_LIST));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    // A payslip adds its lines as shown: net pay is earnings less deductions to the cent, each line
    // is the figure the table shows, and the employer's UIF and levy are never deducted.
    void payslipAddsUpAsTheTableShows_data() {
        QTest::addColumn<QString>("calc");
        QTest::addColumn<QByteArray>("csv");
        QTest::addRow("month with bonus, travel, funds")
            << "monthly"
            << QByteArray("name,age,salary,commissions,bonus,travelAllowance,medicalAid,pensionContributions,"
                          "raContributions\nA,34,18500,1250,9000,2500,850,1387,300\n");
        // 10 to 31 July is 22 days of 31, so this row is taxed as part of a month.
        QTest::addRow("part month, over 65") << "monthly"
                                             << QByteArray("name,age,salary,medicalAid,startDate,endDate\n"
                                                           "B,67,24000,1450,10/07/2007,31/07/2007\n");
        QTest::addRow("week in cents, short week")
            << "weekly"
            << QByteArray("name,salary,commissions,travelAllowance,thisWeekDays\nC,1234.57,99.99,333.33,4\n");
        QTest::addRow("day above the UIF limit") << "daily" << QByteArray("name,salary,bonus\nD,2500.75,1000.01\n");
    }

    void payslipAddsUpAsTheTableShows() {
        QFETCH(QString, calc);
        QFETCH(QByteArray, csv);
        StaffListModel model(calculator(calc.toLatin1().constData()));
        QCOMPARE(model.load(write(QStringLiteral("slip.csv"), csv), calculator(calc.toLatin1().constData())),
                 QString());
        const batch::StaffList& list = model.list();
        QVERIFY(!list.rows()[0].figures.error);
        const std::optional<batch::Payslip> slip = list.payslip(0);
        QVERIFY(slip);
        const auto shown = [&](const char* output) {
            return model.data(model.index(0, model.outputColumn(outputIndex(list, output))), Qt::DisplayRole)
                .toString();
        };
        // Taken from the sort role, which gives the value itself and not its text. 1234.57 * 100
        // may come out a hair off as a double, so it is rounded to 123457.
        const auto given = [&](const char* input) {
            return qRound64(
                model.data(model.index(0, model.inputColumn(inputIndex(list, input))), sortRole()).toDouble() * 100.0);
        };
        // The number of lines does not depend on what was given: row D has neither commissions nor
        // a travel allowance, yet its slip has four earnings.
        QCOMPARE(slip->earnings.size(), std::size_t{4});
        QCOMPARE(slip->deductions.size(), std::size_t{5});
        QCOMPARE(slip->employer.size(), std::size_t{2});
        const char* earned[] = {"salary", "commissions", "bonus", "travelAllowance"};
        std::int64_t earnings = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE(slip->earnings[i].cents, given(earned[i]));
            earnings += slip->earnings[i].cents;
        }
        // The lines stand in a fixed order: tax, the employee's UIF, pension, raContributions,
        // medical aid. The first two are calculated and compared as the table rounds them; the
        // other three are inputs and compared in cents.
        QCOMPARE(moneyText(slip->deductions[0].cents), shown("periodTax"));
        QCOMPARE(moneyText(slip->deductions[1].cents), shown("uifEmployee"));
        QCOMPARE(slip->deductions[2].cents, given("pensionContributions"));
        QCOMPARE(slip->deductions[3].cents, given("raContributions"));
        QCOMPARE(slip->deductions[4].cents, given("medicalAid"));
        std::int64_t deductions = 0;
        for (const batch::PayslipLine& line : slip->deductions) {
            deductions += line.cents;
        }
        QCOMPARE(slip->earningsCents(), earnings);
        QCOMPARE(slip->deductionsCents(), deductions);
        // All of this is in whole cents, so no rounding can come between the lines and the net
        // pay.
        QCOMPARE(slip->netCents(), earnings - deductions);
        // The table's net pay is the slip's.
        QCOMPARE(model.data(model.index(0, model.netPayColumn()), Qt::DisplayRole).toString(),
                 moneyText(slip->netCents()));
        // The employer's two amounts have a list of their own and are not in the deductions summed
        // above.
        QCOMPARE(moneyText(slip->employer[0].cents), shown("uifEmployer"));
        QCOMPARE(moneyText(slip->employer[1].cents), shown("sdl"));
        QCOMPARE(slip->employer[1].caption.afrikaans, std::string("Vaardigheidsheffing"));
    }

    // A July list: a whole month, a starter on the 16th paid for 16 of 31 days, and a row added by
    // mistake. Net pay worked by hand: 10 000 - PAYE 1 198.75 - UIF 100.00 = 8 701.25; for the starter
    // 5 000 is annualised to 116 250, tax 21 187.50 - 7 740 = 13 447.50, a twelfth of it times 16/31
    // is 578.39, UIF 50.00, so 4 371.61.
    void aMonthWithAStarterAndABlankRow() {
        StaffListModel model(calculator("monthly"));
        const QByteArray csv("name,age,salary,startDate,endDate\n"
                             "Whole Month,40,10000,,\n"
                             "Sean O'Neill,40,5000,16/07/2007,31/07/2007\n");
        QCOMPARE(model.load(write(QStringLiteral("july.csv"), csv), calculator("monthly")), QString());
        // Months count from 0 at March, so 4 is July.
        model.setPayPeriod(batch::taxYearMonth(4));
        QVERIFY(model.insertRows(2, 1)); // added by mistake
        const batch::StaffList& list = model.list();
        QCOMPARE(list.size(), std::size_t{3});
        // The blank row is in the list but counts as no employee.
        QCOMPARE(list.employees(), std::size_t{2});

        struct Row {
            std::int64_t net;
            int daysWorked;
            QString header;
        };
        // The second header gains its days because 16 to 31 July is 16 of 31; a whole month shows
        // the number alone.
        const Row rows[] = {{870125, 31, QStringLiteral("1")}, {437161, 16, QStringLiteral("2  (16 of 31 days)")}};
        for (std::size_t i = 0; i < 2; ++i) {
            QCOMPARE(list.rows()[i].netCents, std::optional<std::int64_t>(rows[i].net));
            QCOMPARE(model.data(model.index(static_cast<int>(i), model.netPayColumn()), Qt::DisplayRole).toString(),
                     moneyText(rows[i].net));
            const std::optional<batch::RowPeriod> period = list.rowPeriod(list.rows()[i]);
            // chosen holds for both: the first row takes the list's period, the second has dates
            // of its own.
            QVERIFY(period && period->chosen);
            QCOMPARE(period->daysWorked, rows[i].daysWorked);
            QCOMPARE(period->daysInMonth, 31);
            QCOMPARE(model.headerData(static_cast<int>(i), Qt::Vertical, Qt::DisplayRole).toString(), rows[i].header);
        }

        const batch::StaffTotals totals = list.totals();
        QCOMPARE(totals.valid, std::size_t{2});
        QCOMPARE(totals.refused, std::size_t{0});
        QCOMPARE(totals.blank, std::size_t{1});
        // 8701.25 and 4371.61 make 13072.86, the netPay line looked for in the text below.
        QCOMPARE(totals.netCents, std::int64_t{870125 + 437161});
        // The salary total is 10 000 + 5 000 as entered: the 5 000 is already the pay for the 16
        // days and is not cut again.
        QCOMPARE(totals.inputCents[inputIndex(list, "salary")], std::int64_t{1500000});
        const std::string text = batch::totalsText(list);
        QVERIFY2(text.find("\nnetPay 13072.86\n") != std::string::npos, text.c_str());
        // The results name each employee once, with the net pay; the blank row is no employee.
        const std::string results = list.resultsCsv();
        // One line for the header and one for each of the two employees.
        QCOMPARE(std::count(results.begin(), results.end(), '\n'), std::ptrdiff_t{3});
        QVERIFY(results.find(",netPay,error\n") != std::string::npos);
        // The line ends in the net pay and an empty error field, hence the comma before the line
        // break.
        QVERIFY2(results.find(",8701.25,\n") != std::string::npos, results.c_str());
        QVERIFY2(results.find(",4371.61,\n") != std::string::npos, results.c_str());
        // Without a period the whole-month row falls back on the calculator's dates: none chosen.
        model.setPayPeriod(std::nullopt);
        // Only the whole-month row is counted: the starter has both dates and the blank row is no
        // employee.
        QCOMPARE(list.withoutPeriod(), std::size_t{1});
        QVERIFY(!list.rowPeriod(list.rows()[0])->chosen);
        QVERIFY(list.rowPeriod(list.rows()[1])->chosen);
        // The same blank row asked of a weekly list gives no period at all.
        QVERIFY(!batch::StaffList(calculator("weekly")).rowPeriod(list.rows()[2]));
    }

    // Each step undone gives back the list before it, redone the list after it, and the list is
    // saved again once everything since the save is undone.
    void undoAndRedoEachStep_data() {
        QTest::addColumn<QString>("step");
        QTest::addRow("edit a salary") << "edit";
        QTest::addRow("delete two rows") << "delete";
        QTest::addRow("paste rows from a spreadsheet") << "paste";
        QTest::addRow("import another file") << "import";
        QTest::addRow("add a row") << "add";
        QTest::addRow("set the pay period") << "period";
    }

    void undoAndRedoEachStep() {
        QFETCH(QString, step);
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(QStringLiteral(QV_SAMPLE_LIST), calculator("monthly")), QString());
        // Joins what the steps can change, the inputs, the totals and the pay period, so one
        // comparison covers them. Without a period nothing is added for it.
        const auto state = [&model] {
            return model.list().inputsCsv() + totalsText(model.list()) +
                   (model.list().payPeriod() ? batch::periodFileText(*model.list().payPeriod()) : std::string());
        };
        const std::string before = state();
        if (step == QLatin1String("edit")) {
            QVERIFY(model.setData(model.index(1, model.inputColumn(inputIndex(model.list(), "salary"))),
                                  QStringLiteral("40000"), Qt::EditRole));
        } else if (step == QLatin1String("delete")) {
            // Removes two rows from index 2 in one call, so a single undo must bring both back.
            QVERIFY(model.removeRows(2, 2));
        } else if (step == QLatin1String("paste")) {
            // Cells are split at tabs and follow name, age, salary. Lines may end in CR LF or in
            // LF alone; the result is the number of rows taken in.
            QCOMPARE(model.pasteRows(1, QStringLiteral("Lerato Khumalo\t29\t15000\r\nKobus Nel\t45\t22000\n")), 2);
            QCOMPARE(model.list().rows()[2].name, std::string("Kobus Nel"));
            QCOMPARE(model.list().rows()[2].texts[1], std::string("22000"));
        } else if (step == QLatin1String("import")) {
            // Importing adds to the sample's six rows, giving 8, where load() would replace them.
            QCOMPARE(model.importRows(write(QStringLiteral("more.csv"), "name,salary\nX,9000\nY,11000\n")), QString());
            QCOMPARE(model.rowCount(), 8);
        } else if (step == QLatin1String("add")) {
            QVERIFY(model.insertRows(0, 1));
        } else {
            model.setPayPeriod(batch::taxYearMonth(4));
        }
        const std::string after = state();
        // If the step had left the state as it was, the undo check below would prove nothing.
        QVERIFY(after != before);
        QVERIFY(model.modified());
        model.undoStack().undo();
        QCOMPARE(state(), before);
        // Undoing the one step since the load brings the model back to its unmodified state, not
        // just to equal contents.
        QVERIFY(!model.modified());
        model.undoStack().redo();
        QCOMPARE(state(), after);
        QVERIFY(model.modified());
    }

    // One staff file serves the annual and the monthly calculator; an annual file of the older
    // names still reads, and a name given with its alias as well is given twice.
    void oneFileForAnnualAndMonthly() {
        const QByteArray shared(
            "name,age,salary,bonus,medicalAid,pensionContributions,raContributions,startDate,endDate\n"
            "Anna,70,30000,5000,900,1200,300,01/07/2007,31/07/2007\n");
        const QString path = write(QStringLiteral("shared.csv"), shared);
        // A column a calculator does not know is refused, so both must know all the names in this
        // header, the dates included.
        for (const char* calc : {"annual", "monthly"}) {
            StaffListModel model(calculator(calc));
            QCOMPARE(model.load(path, calculator(calc)), QString());
            QVERIFY2(!model.list().rows()[0].figures.error, calc);
            QCOMPARE(model.list().rows()[0].texts[inputIndex(model.list(), "medicalAid")], std::string("900"));
        }
        StaffListModel annual(calculator("annual"));
        QCOMPARE(
            annual.load(write(QStringLiteral("old.csv"), "name,salary,medical,pension,ra\nB,200000,900,1200,300\n"),
                        calculator("annual")),
            QString());
        // pension was read as another name for pensionContributions, so its text is found under
        // the current name.
        QCOMPARE(annual.list().rows()[0].texts[inputIndex(annual.list(), "pensionContributions")], std::string("1200"));
        // medical and medicalAid are one input here, so a header with both is refused just as one
        // with the same column twice.
        const QString twice =
            annual.load(write(QStringLiteral("twice.csv"), "name,medical,medicalAid\nB,1,2\n"), calculator("annual"));
        QVERIFY2(twice.contains(QStringLiteral("given twice")), qPrintable(twice));
    }

    // The pay period is kept beside the list and read back with it; rows without dates take it.
    void payPeriodIsKeptBesideTheList() {
        const QString path =
            write(QStringLiteral("period.csv"), "name,salary,startDate\nA,39000,\nB,39000,16/07/2007\n");
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.load(path, calculator("monthly")), QString());
        // Asks for the shown text: a row without a start date has an empty cell, and the table
        // shows the date used in its place.
        const auto startShown = [&model](int row) {
            return model
                .data(model.index(row, model.inputColumn(inputIndex(model.list(), "startDate"))), Qt::DisplayRole)
                .toString();
        };
        // There is no pay period yet, so the calculator's default start shows.
        QCOMPARE(startShown(0), QStringLiteral("01/03/2007"));
        QVERIFY(model.list().rows()[1].figures.error); // 16 July to the default end, 31 March
        model.setPayPeriod(batch::taxYearMonth(4));
        QCOMPARE(startShown(0), QStringLiteral("01/07/2007"));
        // A date of the row's own wins over the list's period.
        QCOMPARE(startShown(1), QStringLiteral("16/07/2007"));
        // B's own start and the period's end: half a month, taxed as part of one.
        QVERIFY(!model.list().rows()[1].figures.error);
        const std::size_t tax = outputIndex(model.list(), "periodTax");
        // Both earn 39000, so the tax differs only because B's covers 16 of 31 days.
        QVERIFY(model.list().rows()[1].figures.values[tax] != model.list().rows()[0].figures.values[tax]);
        QCOMPARE(model.saveInputs(path), QString());
        QFile beside(path + QStringLiteral(".period"));
        QVERIFY(beside.open(QIODevice::ReadOnly));
        // One line: the word period, the first day and the last, both as dd/mm/yyyy.
        QCOMPARE(beside.readAll(), QByteArray("period 01/07/2007 31/07/2007\n"));
        StaffListModel again(calculator("monthly"));
        QCOMPARE(again.load(path, calculator("monthly")), QString());
        QCOMPARE(again.list().payPeriod(), std::optional<batch::PayPeriod>(batch::taxYearMonth(4)));
        // The list itself holds no dates for A, so equal figures show that the period beside it
        // was read and used.
        QCOMPARE(again.list().rows()[0].figures.values, model.list().rows()[0].figures.values);
        // Taken away again, the file beside goes too, so the old period does not come back.
        again.setPayPeriod(std::nullopt);
        QCOMPARE(again.saveInputs(path), QString());
        QVERIFY(!QFile::exists(path + QStringLiteral(".period")));
    }

    // Whatever is where the pay period goes is replaced only when it is a period file (or empty); a
    // file of notes, through a link or not, is replaced only on the user's word, and a pipe, a
    // folder or a dangling link never. A refusal writes nothing, the list included.
    void periodBesideIsReplacedOnlyWhenItIsOne_data() {
        QTest::addColumn<QString>("beside");     // what is at LIST.period before the save
        QTest::addColumn<bool>("replaceBeside"); // the user's word
        QTest::addColumn<bool>("saved");
        QTest::newRow("none") << "none" << false << true;
        QTest::newRow("empty") << "empty" << false << true;
        QTest::newRow("an older period") << "period" << false << true;
        QTest::newRow("notes") << "notes" << false << false;
        QTest::newRow("a link to notes") << "link" << false << false;
        QTest::newRow("notes the user replaces") << "notes" << true << true;
        // Even a real period file is not replaced when it is read-only, and the next row shows
        // that replaceBeside does not change that.
        QTest::newRow("a read-only period") << "read-only" << false << false;
        QTest::newRow("a read-only period, even on the user's word") << "read-only" << true << false;
        QTest::newRow("a pipe") << "fifo" << false << false;
        QTest::newRow("a pipe, even on the user's word") << "fifo" << true << false;
        QTest::newRow("a folder") << "folder" << true << false;
        QTest::newRow("a dangling link") << "dangling" << true << false;
    }

    void periodBesideIsReplacedOnlyWhenItIsOne() {
        QFETCH(QString, beside);
        QFETCH(bool, replaceBeside);
        QFETCH(bool, saved);
        // A folder for each row, so nothing left by one row is in the way of the next.
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("m.csv"));
        const QString period = list + QStringLiteral(".period");
        // Stands behind the link, so writing through the link would show as changed notes here.
        const QString victim = dir.filePath(QStringLiteral("victim.txt"));
        const QByteArray notes("Notes for July: pay Thandi's overtime\n");
        const QByteArray oldList("name,salary\nOld,1000\n");
        {
            QFile file(list);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(oldList) == oldList.size());
        }
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QFile file(path);
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        if (beside == QLatin1String("empty")) {
            QVERIFY(put(period, {}));
        } else if (beside == QLatin1String("period")) {
            QVERIFY(put(period, "period 01/06/2007 30/06/2007\n"));
        } else if (beside == QLatin1String("notes")) {
            QVERIFY(put(period, notes));
        } else if (beside == QLatin1String("link")) {
            QVERIFY(put(victim, notes));
            QVERIFY(QFile::link(victim, period));
        } else if (beside == QLatin1String("read-only")) {
            QVERIFY(put(period, "period 01/06/2007 30/06/2007\n"));
            QVERIFY(QFile::setPermissions(period, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (beside == QLatin1String("fifo")) {
            // A plain open of a pipe for reading waits until some program opens it for writing, so
            // the model must recognise a pipe before it tries to read one.
            QCOMPARE(::mkfifo(QFile::encodeName(period).constData(), 0644), 0);
        } else if (beside == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("m.csv.period")));
        } else if (beside == QLatin1String("dangling")) {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), period));
        }
        StaffListModel model(calculator("monthly"));
        QCOMPARE(model.pasteRows(0, QStringLiteral("Thandi\t7800")), 1);
        // With a period set, the save has something to put beside the list, which is where a
        // conflict can arise.
        model.setPayPeriod(batch::taxYearMonth(4));
        bool askable = false;
        // Asked before the save: an empty text means that nothing is in the way, and askable tells
        // whether the user may decide.
        const QString conflict = model.periodBesideConflict(list, askable);
        QCOMPARE(conflict.isEmpty(), beside == QLatin1String("none") || beside == QLatin1String("empty") ||
                                         beside == QLatin1String("period"));
        // Only the notes, there directly or through the link, are put to the user; a read-only
        // file, a pipe, a folder and a dangling link are refused outright.
        QCOMPARE(askable, beside == QLatin1String("notes") || beside == QLatin1String("link"));
        const QString error = model.saveInputs(list, replaceBeside);
        QCOMPARE(error.isEmpty(), saved);
        const auto read = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        };
        if (saved) {
            QCOMPARE(read(period), QByteArray("period 01/07/2007 31/07/2007\n"));
            // The list must have been written along with its period, not the period alone.
            QVERIFY(read(list) != oldList);
            return;
        }
        QVERIFY2(error.contains(period), qPrintable(error));
        // The list must be untouched, so the place beside it has to be settled before the list is
        // written; otherwise a new list could stand next to an old period.
        QCOMPARE(read(list), oldList);
        if (beside == QLatin1String("notes")) {
            QCOMPARE(read(period), notes);
        } else if (beside == QLatin1String("link")) {
            QCOMPARE(read(victim), notes);
            // The link itself must stay and not be swapped for an ordinary file.
            QVERIFY(QFileInfo(period).isSymLink());
        } else if (beside == QLatin1String("fifo")) {
            QVERIFY(QFileInfo(period).exists() && !QFileInfo(period).isFile());
        } else if (beside == QLatin1String("read-only")) {
            QCOMPARE(read(period), QByteArray("period 01/06/2007 30/06/2007\n"));
        }
    }

    // A period file that gives no period, or one the calculator's window would refuse, keeps the list
    // from opening, with the file named: silently ignored, a half month became a whole one.
    void periodThatGivesNoneKeepsTheListShut_data() {
        QTest::addColumn<QString>("calc");
        QTest::addColumn<QString>("beside");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << "monthly"
                                 << "file" << QByteArray("garbage\n") << "not a pay period";
        // The valid period takes 28 bytes and 300 spaces follow, so junk starts at byte 328. A
        // reader that took only 256 bytes would find a good period and miss the rest.
        QTest::newRow("a period with more after byte 256")
            << "monthly"
            << "file" << QByteArray("period 16/07/2007 31/07/2007").append(300, ' ').append("junk\n")
            << "longer than one line";
        QTest::newRow("a dangling link") << "monthly"
                                         << "dangling" << QByteArray() << "does not exist";
        QTest::newRow("a pipe") << "monthly"
                                << "fifo" << QByteArray() << "not a regular file";
        // July has 31 days, more than a weekly list takes, though the period itself is well
        // formed; the next two rows are also refused for their length.
        QTest::newRow("a month on a weekly list")
            << "weekly"
            << "file" << QByteArray("period 01/07/2007 31/07/2007\n") << "at most 7 days";
        QTest::newRow("six months on a daily list")
            << "daily"
            << "file" << QByteArray("period 01/07/2007 31/12/2007\n") << "one day";
        QTest::newRow("two months on a monthly list")
            << "monthly"
            << "file" << QByteArray("period 01/07/2007 31/08/2007\n") << "cannot be used";
    }

    void periodThatGivesNoneKeepsTheListShut() {
        QFETCH(QString, calc);
        QFETCH(QString, beside);
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("staff.csv"));
        const QString period = list + QStringLiteral(".period");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("name,salary\nA,700\n") > 0);
        // The QFile lives to the end of the function, so it is closed by hand; its text could
        // otherwise still sit in the buffer when load() reads the list.
        file.close();
        if (beside == QLatin1String("file")) {
            QFile periodFile(period);
            QVERIFY(periodFile.open(QIODevice::WriteOnly) && periodFile.write(text) == text.size());
        } else if (beside == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(period).constData(), 0644), 0);
        } else {
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), period));
        }
        StaffListModel model(calculator(qPrintable(calc)));
        const QString error = model.load(list, calculator(qPrintable(calc)));
        // The message names the period file and not the list, which is in order here.
        QVERIFY2(error.startsWith(period + QStringLiteral(": ")), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // Although the list could be read, none of its rows are taken and the model gets no path.
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.path().isEmpty());
    }

    // Money in the table as the calculators' result fields show it: thousands apart, the sign close.
    void moneyIsGroupedAsTheWindowsShowIt() {
        // The first pair spells out its type so that the list's type can be deduced from it. The
        // last amount, 12345678910, does not fit in 32 bits.
        for (const auto& [cents, text] : {std::pair<std::int64_t, const char*>{0, "0.00"},
                                          {75000, "750.00"},
                                          {-75000, "-750.00"},
                                          {100000, "1 000.00"},
                                          {-123456789, "-1 234 567.89"},
                                          {12345678910, "123 456 789.10"}}) {
            // Groups of three are counted from the decimal point, so -75000 cents is -750.00 with
            // no gap after the sign, and 100000 is the first here to need one.
            QCOMPARE(moneyText(cents), QString::fromLatin1(text));
        }
    }
};

QTEST_GUILESS_MAIN(StaffListTest)
#include "stafflist_test.moc"
