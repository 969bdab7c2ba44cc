#include "widgets/hostwindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>

using quorvel::besideHostWindow;

// A panel beside a calculator covers as little of it as the screen allows: right of it, else left
// of it, else on the side with more room.
class HostWindowTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void besideTheCalculator_data() {
        QTest::addColumn<QRect>("calculator");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room on the right") << QRect(100, 50, 400, 300) << QPoint(504, 50);
        QTest::newRow("room on the left only") << QRect(800, 60, 500, 300) << QPoint(296, 60);
        QTest::newRow("neither: more room right") << QRect(300, 0, 600, 300) << QPoint(866, 0);
        QTest::newRow("neither: more room left") << QRect(500, 0, 700, 300) << QPoint(0, 0);
        QTest::newRow("kept on the screen below") << QRect(10, 700, 300, 60) << QPoint(314, 368);
    }

    void besideTheCalculator() {
        QFETCH(QRect, calculator);
        QWidget window;
        window.setGeometry(calculator);
        const QRect screen(0, 0, 1366, 768);
        const QPoint placed = besideHostWindow(&window, QSize(500, 400), screen);
        QTEST(placed, "expected");
        QVERIFY(screen.contains(QRect(placed, QSize(500, 400))));
    }

    // A panel that may be narrowed takes the room beside the calculator rather than cover it; only
    // where that room is narrower than it may go does it cover the calculator, from the wider side.
    void narrowedBesideTheCalculator_data() {
        QTest::addColumn<QRect>("calculator");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("room on the right") << QRect(100, 50, 400, 300) << QRect(504, 50, 500, 400);
        QTest::newRow("narrowed to the right") << QRect(184, 50, 867, 300) << QRect(1055, 50, 311, 400);
        QTest::newRow("narrowed to the left") << QRect(400, 50, 900, 300) << QRect(0, 50, 396, 400);
        QTest::newRow("too narrow: covers from the right") << QRect(100, 0, 1100, 300) << QRect(1066, 0, 300, 400);
        QTest::newRow("too narrow: covers from the left") << QRect(150, 0, 1200, 300) << QRect(0, 0, 300, 400);
    }

    void narrowedBesideTheCalculator() {
        QFETCH(QRect, calculator);
        QWidget window;
        window.setGeometry(calculator);
        const QRect screen(0, 0, 1366, 768);
        const QRect placed = besideHostWindow(&window, QSize(500, 400), 300, screen);
        QTEST(placed, "expected");
        QVERIFY(screen.contains(placed));
    }

    // Inside the main window it is the child window's frame that the panel keeps clear of.
    void insideAChildWindow() {
        QMdiArea area;
        area.setGeometry(0, 0, 1366, 768);
        auto* calculator = new QWidget;
        QMdiSubWindow* host = area.addSubWindow(calculator);
        area.show();
        host->setGeometry(20, 30, 400, 300);
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        const QRect frame = quorvel::hostFrameOnScreen(calculator);
        QCOMPARE(frame.size(), host->size());
        QCOMPARE(frame.topLeft(), host->mapToGlobal(QPoint(0, 0)));
        QVERIFY(besideHostWindow(calculator, QSize(500, 400), QRect(0, 0, 1366, 768)).x() > frame.right());
    }
};

int runHostWindowTests(int argc, char** argv) {
    HostWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "hostwindow_test.moc"
