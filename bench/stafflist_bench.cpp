// The staff list over payrolls of 10 000 and 100 000 monthly employees: reading and computing the
// file into the table's model, sorting the view by salary, and one edit with its totals; and Print
// all, in printouts per second.
#include "batch/calcspec.h"
#include "services/stafflistmodel.h"
#include "services/staffpdf.h"

#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <string>

using namespace quorvel;

namespace {

batch::CalcSpec monthly() {
    const std::vector<batch::CalcSpec> all = batch::allCalculators(deliveredPackageSetup);
    return *std::find_if(all.begin(), all.end(), [](const batch::CalcSpec& c) { return c.name == "monthly"; });
}

// A payroll of `rows` employees with varied pay, written once per size.
QString payroll(const QTemporaryDir& dir, long rows) {
    const QString path = dir.filePath(QStringLiteral("staff-%1.csv").arg(rows));
    std::ofstream out(path.toStdString());
    out << "name,age,salary,commissions,bonus,travelAllowance,medicalAid,pensionContributions\n";
    for (long i = 0; i < rows; ++i) {
        out << "Employee " << i << ',' << 20 + i % 45 << ',' << 3000 + (i * 37) % 60000 << ",0,"
            << (i % 12 == 0 ? 5000 : 0) << ',' << (i % 3) * 1000 << ',' << (i % 5) * 300 << ',' << (i % 7) * 250
            << '\n';
    }
    return path;
}

void loadAndCompute(benchmark::State& state) {
    const QTemporaryDir dir;
    const QString path = payroll(dir, state.range(0));
    for (auto _ : state) {
        StaffListModel model(monthly());
        if (!model.load(path, monthly()).isEmpty()) {
            state.SkipWithError("the payroll did not load");
        }
        benchmark::DoNotOptimize(model.list().totals().payOverCents());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(loadAndCompute)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void sortBySalary(benchmark::State& state) {
    const QTemporaryDir dir;
    StaffListModel model(monthly());
    if (!model.load(payroll(dir, state.range(0)), monthly()).isEmpty()) {
        state.SkipWithError("the payroll did not load");
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortRole(StaffListModel::sortRole);
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        proxy.sort(model.inputColumn(1), order);
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}
BENCHMARK(sortBySalary)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// What a typed cell costs: its row computed again, then every total the window shows.
void editOneCell(benchmark::State& state) {
    const QTemporaryDir dir;
    StaffListModel model(monthly());
    if (!model.load(payroll(dir, state.range(0)), monthly()).isEmpty()) {
        state.SkipWithError("the payroll did not load");
    }
    long salary = 5000;
    for (auto _ : state) {
        model.setData(model.index(0, model.inputColumn(1)), QString::number(++salary), Qt::EditRole);
        benchmark::DoNotOptimize(model.list().totals().payOverCents());
    }
}
BENCHMARK(editOneCell)->Arg(100000)->Unit(benchmark::kMillisecond);

// Print all of a monthly payroll to one PDF: each row's printout through the report template, then
// the totals page. items_per_second is printouts per second.
void printAll(benchmark::State& state) {
    const QTemporaryDir dir;
    StaffListModel model(monthly());
    if (!model.load(payroll(dir, state.range(0)), monthly()).isEmpty()) {
        state.SkipWithError("the payroll did not load");
    }
    const QString pdf = dir.filePath(QStringLiteral("staff.pdf"));
    for (auto _ : state) {
        const StaffPdfOutcome outcome =
            writeStaffPdf(model.list(), PrintLanguage::English, QCoreApplication::applicationDirPath(), pdf);
        if (outcome.status != StaffPdfOutcome::Status::Written) {
            state.SkipWithError(outcome.error.toStdString().c_str());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(printAll)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // The printouts are laid out with fonts, which need a GUI application but no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    const QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
