/*
 * Builds each of the four vehicle windows in turn and hands it, with its field table, to
 * checkBoundFields. The data function supplies a maker for the window, the address of the table
 * and the names of table fields that the window is expected to leave unbound. A new window needs
 * only another row.
 */
#include "calc/vehiclefields.h"
#include "support/boundfields.h"
#include "support/testsupport.h"
#include "windows/vehicle/frmcarall1.h"
#include "windows/vehicle/frmcarcomparison.h"
#include "windows/vehicle/frmcompcar.h"
#include "windows/vehicle/frmcomphouse.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace quorvel;

using WindowMaker = std::function<std::unique_ptr<QWidget>(AppContext&)>;
// QtTest carries column values by their meta type, so both types must be declared before addColumn
// and QFETCH use them.
Q_DECLARE_METATYPE(WindowMaker)
Q_DECLARE_METATYPE(const FieldTable*)

class VehicleFieldsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFieldFollowsItsTable_data() {
        QTest::addColumn<WindowMaker>("make");
        QTest::addColumn<const FieldTable*>("table");
        QTest::addColumn<QStringList>("unbound");
        // The lambda is wrapped explicitly because the type streamed into a row must match its
        // column, and a bare lambda has a type of its own.
        QTest::newRow("car allowance") << WindowMaker([](AppContext& c) { return std::make_unique<frmCarAll1>(c); })
                                       << &carAllowanceFields() << QStringList();
        QTest::newRow("company car") << WindowMaker([](AppContext& c) { return std::make_unique<frmCompCar>(c); })
                                     << &companyCarFields() << QStringList();
        // The comparison reads the car allowance window's fuel and maintenance choices.
        QTest::newRow("car comparison") << WindowMaker([](AppContext& c) {
            return std::make_unique<frmCarComparison>(c);
        }) << &carComparisonFields() << QStringList{QStringLiteral("inclFuel"), QStringLiteral("inclMaint")};
        QTest::newRow("company house") << WindowMaker([](AppContext& c) { return std::make_unique<frmCompHouse>(c); })
                                       << &companyHouseFields() << QStringList();
    }

    void everyFieldFollowsItsTable() {
        QFETCH(WindowMaker, make);
        QFETCH(const FieldTable*, table);
        QFETCH(QStringList, unbound);
        // Destruction runs in reverse order, so the window goes before its context and the context
        // before its folder.
        QTemporaryDir dir;
        test::TestContext context(dir.path());
        const std::unique_ptr<QWidget> window = make(context.context);
        test::checkBoundFields(*window, *table, unbound);
    }
};

QTEST_MAIN(VehicleFieldsTest)
#include "vehiclefields_test.moc"
