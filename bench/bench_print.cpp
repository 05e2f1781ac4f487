// Speed of the print engine: page building of a large document (both passes, page files
// written), rendering the pages to PDF, the whole print of a 10,000-line sale bill to PDF beside
// LibreOffice converting the same rows as a CSV file to PDF, and reading/writing a large
// template. Peak memory is reported as the process's maximum resident set size, which must stay
// bounded because pages live in files, not in memory; run one benchmark at a time
// (--benchmark_filter) to read it for that one alone.
//
// The LibreOffice yardstick needs soffice (apt install libreoffice-calc-nogui; scripts/bench
// installs it) and is skipped without it. Its process time and peak memory are those of the
// soffice processes, reported as counters.
#include "print/dataset.h"
#include "print/defaulttemplates.h"
#include "print/eptfile.h"
#include "print/reportruntime.h"

#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

double ChildrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

const QStringList kLineFields{"内码", "行号", "编码", "产品名称", "型号", "规格", "数量", "价格", "单位", "金额", "颜色", "包装", "行备注"};

QList<QVariantList> LineRows(int count) {
    QList<QVariantList> rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i)
        rows.append({1, i, QStringLiteral("B%1").arg(i), QStringLiteral("交联聚乙烯绝缘电力电缆"), QStringLiteral("YJV22"),
                     QStringLiteral("3*%1+1*16").arg(i % 300), double(i % 97), 12.75, QStringLiteral("米"),
                     (i % 97) * 12.75, QStringLiteral("黑"), QStringLiteral("盘装"), QVariant()});
    return rows;
}

struct Document {
    QTemporaryDir dir;
    std::unique_ptr<MemoryDataset> data;
    TReportRunTime rt;
    Document(int records, const QString& templ = QStringLiteral("报价单.ept"))
        : data(std::make_unique<MemoryDataset>(kLineFields, LineRows(records))) {
        InstallPrintTemplates(dir.path());
        rt.homeFolder = dir.path();
        rt.pageFolder = dir.filePath("pages");
        rt.keepPages = true;
        rt.setReportFile(dir.filePath(templ));
        rt.SetDataset("rq", data.get());
        const QList<QPair<QString, QString>> vars = {
            {"公司名称", "华信电线电缆有限公司"}, {"公司地址", "浙江省杭州市萧山区工业路88号"}, {"公司电话", "0571-88886666"},
            {"公司传真", "0571-88886667"}, {"开户银行", "工商银行萧山支行"}, {"银行账号", "1202000012345678"},
            {"公司税号", "913301000000000000"}, {"客户", "杭州远东建设有限公司"}, {"单号", "XS20261213001"},
            {"日期", "2026-12-13"}, {"客户电话", "0571-12345678"}, {"送货地址", "杭州市滨江区"}, {"合同号", "HT-001"},
            {"制单", "张三"}, {"经手", "李四"}, {"业务员", "王五"}, {"大写", "陆拾贰万叁仟柒佰伍拾元整"}};
        for (const auto& [name, value] : vars) rt.SetVarValue(name, value);
    }
};

void BM_BuildPages10k(benchmark::State& state) {
    Document doc(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) pages = doc.rt.BuildPages();
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_BuildPages10k)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_RenderPdf10k(benchmark::State& state) {
    Document doc(int(state.range(0)));
    const int pages = doc.rt.BuildPages();
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setFullPage(true);
        printer.setOutputFileName(doc.dir.filePath("out.pdf"));
        doc.rt.printPageFiles(printer, 1, pages, "澜川软件");
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages) * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_RenderPdf10k)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// What a clerk waits for: the sale bill built (both passes) and printed to a PDF file.
void BM_SaleBillPdf10k(benchmark::State& state) {
    Document doc(int(state.range(0)), QStringLiteral("销售单.ept"));
    doc.rt.keepPages = false;
    for (auto _ : state) {
        QString error;
        if (!doc.rt.RenderPdf(doc.dir.filePath("out.pdf"), &error)) state.SkipWithError(error.toStdString().c_str());
    }
    state.counters["pages"] = doc.rt.pageCount();
    state.counters["peak_rss_MB"] = PeakRssMb();
}
BENCHMARK(BM_SaleBillPdf10k)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->MeasureProcessCPUTime();

// The same rows as a plain CSV file (header line, UTF-8, comma separated) converted to PDF by
// LibreOffice with its default page style, as a user would from the command line.
void BM_LibreOfficeCsvPdf10k(benchmark::State& state) {
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        state.SkipWithError("soffice is not installed");
        return;
    }
    QTemporaryDir dir;
    auto writeCsv = [&dir](const QString& name, int count) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        out << kLineFields.join(',') << '\n';
        for (const QVariantList& row : LineRows(count)) {
            QStringList cells;
            for (const QVariant& v : row) cells.append(v.toString());
            out << cells.join(',') << '\n';
        }
        return f.fileName();
    };
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir.filePath("profile");
    auto convert = [&](const QString& csv) {
        QProcess p;
        p.start(soffice, {profile, "--headless", "--infilter=CSV:44,34,76,1", "--convert-to", "pdf", "--outdir", dir.path(), csv});
        return p.waitForFinished(-1) && p.exitCode() == 0;
    };
    // LibreOffice makes its user profile on the first start; that is not part of converting.
    if (!convert(writeCsv("warm.csv", 10))) {
        state.SkipWithError("soffice failed");
        return;
    }
    const QString csv = writeCsv("lines.csv", int(state.range(0)));
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state)
        if (!convert(csv)) state.SkipWithError("soffice failed");
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {dir.filePath("lines.pdf")});
    info.waitForFinished();
    const QString pages = QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Pages:"), 1).section('\n', 0, 0);
    state.counters["pages"] = pages.trimmed().toInt();
    state.counters["soffice_cpu_ms"] = (ChildrenCpuSeconds() - cpuBefore) * 1000 / double(state.iterations());
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    state.counters["soffice_peak_rss_MB"] = u.ru_maxrss / 1024.0;
}
BENCHMARK(BM_LibreOfficeCsvPdf10k)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Template2000Cells(benchmark::State& state) {
    TReportControl page;
    for (int l = 0; l < 100; ++l) {
        TReportLine* line = page.addLine();
        for (int c = 0; c < 20; ++c) line->addCell()->text = QStringLiteral("单元格%1-%2").arg(l).arg(c);
    }
    page.Layout(true);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ept");
    for (auto _ : state) {
        Ept::Save(path, page);
        TReportControl back;
        Ept::Load(path, back, false);
        back.Layout(false);
        benchmark::DoNotOptimize(back.lines.size());
    }
    state.counters["cells"] = page.cellCount();
}
BENCHMARK(BM_Template2000Cells)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
