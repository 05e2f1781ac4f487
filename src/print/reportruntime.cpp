/*
 * Turns a loaded template plus bound datasets and variables into numbered page files, then prints,
 * previews or renders them to PDF. The template splits at the first line holding a '#' cell: lines
 * above it are header, that line is repeated once per record of its dataset, and lines below it
 * are footer. build fills cells from current records, fits lines to the page height, keeps page
 * and running sums of '#' columns, and writePage serialises each page after resolving page-number
 * and sum markers. BuildPages runs build twice so the total page count is known while writing, and
 * Print, Preview and RenderPdf call it and then remove the page files.
 */
#include "print/reportruntime.h"

#include "common/messages.h"
#include "data/dberror.h"
#include "data/homefolder.h"
#include "data/sysparas.h"
#include "print/dataset.h"
#include "print/displayformat.h"
#include "print/eptfile.h"
#include "print/printers.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <vector>

namespace {
// Optional interface for progress, the print dialog and the preview; while it is null those steps
// are skipped.
PrintUi* g_ui = nullptr;

const char* const kBuildFailed = "形成报表时发生错误，请检查各项参数与模板设置等是否正确";
const char* const kNoRoom = "表格未能完全处理,请调整单元格宽度或页边距等设置";
const char* const kSumTakeBackError = "统计时发生错误，请检查模板设置是否正确。";
const char* const kSumError = "统计时发生错误，请检查模板设置是否正确";

// Message texts in this file are UTF-8 literals.
QString u(const char* s) { return QString::fromUtf8(s); }

bool startsWithCi(const QString& text, const char* prefix) {
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// A line's height as page building sees it: set height or the tallest cell.
void updateHeight(TReportLine* line) {
    int h = 0;
    for (TReportCell* c : line->cells) {
        // Cells in a merged area count one line only; fitMergedAreas adds the rest once the merge
        // links are known.
        if (c->owner || c->isOwner())
            c->requiredHeight = c->borderWidth(TReportCell::Top) + c->borderWidth(TReportCell::Bottom) + 18;
        else
            c->requiredHeight = qMax(TReportControl::measureCell(*c), c->extraMinHeight);
        h = qMax(h, c->requiredHeight);
    }
    line->minHeight = h;
}

// Lines of one page; the page holds pointers only, the build owns the lines.
}  // namespace

class PageOut {
public:
    // Pointers borrowed from the build; writePage must not delete them.
    QList<TReportLine*> lines;
};

void SetPrintUi(PrintUi* ui) { g_ui = ui; }
PrintUi* CurrentPrintUi() { return g_ui; }

TReportRunTime::TReportRunTime() : homeFolder(SysParas().ProgramFolder) {}
TReportRunTime::~TReportRunTime() = default;

// The template is cleared first, so any failure leaves an empty template and false. Layout(false)
// keeps each line's stored first left, and the template's paper is applied to the current printer.
bool TReportRunTime::setReportFile(const QString& path) {
    m_reportFile = path;
    m_template.clear();
    if (path.isEmpty()) return false;
    if (!QFileInfo::exists(path)) return false;
    if (!Ept::Load(path, m_template)) return false;
    m_template.Layout(false);
    ApplyPaper(CurrentPrinter(), m_template.paper);
    return true;
}

void TReportRunTime::SetDataset(const QString& name, Dataset* dataset) {
    // Names are uppercased, so binding and lookup ignore case; a null dataset may be bound and
    // then resolves to null.
    m_datasets.insert(name.toUpper(), dataset);
    if (dataset) m_lastFields = dataset->fieldNames();
}

void TReportRunTime::SetVarValue(const QString& name, const QString& value) { m_vars.insert(name.toUpper(), value); }

Dataset* TReportRunTime::datasetNamed(const QString& name) const { return m_datasets.value(name.toUpper(), nullptr); }

// Runs only when the caller has bound no dataset. Each SetData line of the form
// SETVARVALUE(name,value) or SETDATASET(name,component) binds a variable or a dataset: the name
// ends at the first comma and the value runs to the last ')'. Datasets come from componentResolver
// and are rewound to their first record; lines that do not match are skipped.
void TReportRunTime::applySetData() {
    if (!m_datasets.isEmpty()) return;
    static const QRegularExpression re(QStringLiteral("^\\s*(SETDATASET|SETVARVALUE)\\s*\\(([^,]*),(.*)\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : SetData) {
        const auto m = re.match(line);
        if (!m.hasMatch()) continue;
        const QString name = m.captured(2).trimmed();
        if (m.captured(1).compare(QLatin1String("SETVARVALUE"), Qt::CaseInsensitive) == 0) {
            // The variable value is kept as written, spaces included.
            SetVarValue(name, m.captured(3));
        } else if (componentResolver) {
            if (Dataset* ds = componentResolver(m.captured(3).trimmed())) {
                ds->first();
                SetDataset(name, ds);
            }
        }
    }
}

// Starts from the template's look with no text, so a blank cell, as used for fillers and probes,
// has the template's size and borders but nothing inside. Heights are zeroed for the next
// updateHeight.
void TReportRunTime::fillCell(const TReportCell& tpl, TReportCell& c, bool blank) {
    c.copyLookFrom(tpl);
    c.text.clear();
    c.extraMinHeight = 0;
    c.requiredHeight = 0;
    c.mergedRequiredHeight = 0;
    if (blank) return;
    const QString& s = tpl.text;
    if (s.isEmpty()) return;
    const QChar first = s.at(0);
    // '@' reads a field of a named dataset at its current record, so '@rq.Name' gives field Name
    // of dataset RQ; '#' reads the detail dataset once it is known, whatever name precedes the
    // dot.
    if (first == QLatin1Char('@') || first == QLatin1Char('#')) {
        // The dataset and field are resolved once per template cell and build; build clears this
        // cache at its start. An unknown dataset or field throws before anything is cached.
        auto it = m_fieldCache.constFind(&tpl);
        if (it == m_fieldCache.constEnd()) {
            QString marker = s.mid(1);
            marker.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
            const int dot = int(marker.indexOf(QLatin1Char('.')));
            Dataset* ds = nullptr;
            if (dot >= 0) ds = first == QLatin1Char('#') && m_detail ? m_detail : datasetNamed(marker.left(dot));
            const int field = ds ? ds->fieldIndex(marker.mid(dot + 1)) : -1;
            if (!ds || field < 0) throw BuildError(u(kBuildFailed), false);
            it = m_fieldCache.insert(&tpl, {ds, field});
        }
        Dataset* ds = it->first;
        const int field = it->second;
        const QVariant v = ds->value(field);
        const Dataset::FieldKind kind = ds->kind(field);
        if (kind == Dataset::FieldKind::Blob) {
            // A blob that does not decode leaves the picture cleared, since setPicture clears it
            // on a null image.
            if (!v.isNull()) c.setPicture(QImage::fromData(v.toByteArray()));
        } else if (kind != Dataset::FieldKind::Other && !c.format.isEmpty() && !v.isNull()) {
            bool ok = false;
            // Numeric fields convert directly, others from their trimmed text; when conversion or
            // formatting fails the dataset's own display text is used.
            const double d = kind == Dataset::FieldKind::Number ? v.toDouble(&ok) : v.toString().trimmed().toDouble(&ok);
            QString out;
            c.text = ok && FormatDisplay(d, c.format, &out) ? out : ds->displayText(field);
        } else {
            c.text = ds->displayText(field);
        }
        return;
    }
    // Page numbers and sums depend on the page, so the marker is kept as is for writePage to
    // resolve.
    if (startsWithCi(s, "`PAGENUM") || startsWithCi(s, "`SUM")) {
        c.text = s;
        return;
    }
    if (first == QLatin1Char('`')) {
        const QString up = s.toUpper();
        QString r;
        const QString date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString time = QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
        if (up == QLatin1String("`DATE")) r = date;
        else if (up == QLatin1String("`TIME")) r = time;
        else if (up == QLatin1String("`DATETIME")) r = date + QLatin1Char(' ') + time;
        // A variable with the same name, looked up without the backquote, overrides the built-in
        // date and time; an unknown name gives empty text.
        const auto var = m_vars.constFind(up.mid(1));
        if (var != m_vars.constEnd()) r = *var;
        c.text = r;
        return;
    }
    c.text = s;
}

// With made, each template cell is paired with its copy and merge links are rebuilt between
// copies; an owner must already have been filled in this build, otherwise the covered copy stays
// unlinked. Detail lines pass null and so carry no merge links.
TReportLine* TReportRunTime::fillLine(const TReportLine* tpl, bool blank, QHash<const TReportCell*, TReportCell*>* made) {
    // Owned here until it is whole: a cell naming an unknown field throws half-way.
    auto line = std::make_unique<TReportLine>();
    line->setHeight = tpl->setHeight;
    for (const TReportCell* t : tpl->cells) {
        TReportCell* c = line->addCell();
        fillCell(*t, *c, blank);
        if (made) {
            made->insert(t, c);
            if (t->owner) {
                if (TReportCell* o = made->value(t->owner, nullptr)) {
                    c->owner = o;
                    o->covered.append(c);
                }
            }
        }
    }
    updateHeight(line.get());
    return line.release();
}

// Evaluates the list between the first '(' and the next ')': operands are 1-based sum columns
// joined by '+' or '-'. Example: with totals 10, 4 and 7, '`SumAll(1+3-2)' gives 10 + 7 - 4 = 13.
// An empty or zero operand shows a message and adds nothing; any other bad operand shows a message
// and yields empty text.
QString TReportRunTime::sumExpression(const QString& text, bool total, const TReportCell& cell) {
    const QString first = total ? u("统计时发生错误，请检查`SumAll()设置是否正确") : u("统计时发生错误，请检查`Sumpage()设置是否正确");
    const QString zero = total ? u("模板文件中`SumAll()括号内参数不应为零") : u("模板文件中`Sumpage()括号内参数不应为零");
    const int open = int(text.indexOf(QLatin1Char('(')));
    const int close = int(text.indexOf(QLatin1Char(')'), open + 1));
    if (open < 0 || close < 0) {
        Messages().information(first);
        return QString();
    }
    const QString inner = text.mid(open + 1, close - open - 1);
    // Page sums restart with each page, totals only at the start of a build.
    const auto& acc = total ? m_totals : m_pageSums;
    double result = 0;
    int sign = 1;
    QString operand;
    auto apply = [&](const QString& op) -> bool {
        const QString t = op.trimmed();
        bool ok = false;
        const int col = t.toInt(&ok);
        if (t.isEmpty() || (ok && col == 0)) {
            Messages().information(zero);
            return true;
        }
        // build never sums columns past kSumColumns, so such operands are rejected.
        if (!ok || col < 1 || col > kSumColumns) return false;
        result += sign * acc[col - 1];
        return true;
    };
    for (QChar ch : inner) {
        if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
            if (!apply(operand)) {
                Messages().information(first);
                return QString();
            }
            operand.clear();
            sign = ch == QLatin1Char('+') ? 1 : -1;
        } else {
            operand += ch;
        }
    }
    if (!apply(operand)) {
        Messages().information(first);
        return QString();
    }
    // Sums of decimal money values leave binary dust (0.1 + 0.2 - 0.3); that is no amount.
    if (std::fabs(result) < 1e-9) return QString();
    QString out;
    // The cell's display format is used when it accepts the value, otherwise a general number.
    if (!cell.format.isEmpty() && FormatDisplay(result, cell.format, &out)) return out;
    return GeneralNumber(result);
}

// Returns the page's text for page-number and sum markers and sets changed so the caller restores
// the marker afterwards; '`PAGENUM/' on page 2 of 5 shows 2/5. Other backquoted texts come back
// unchanged with changed false.
QString TReportRunTime::evaluateForPage(const TReportCell& cell, int page, int pageCount, bool* changed) {
    *changed = false;
    const QString up = cell.text.toUpper();
    if (!up.startsWith(QLatin1Char('`'))) return cell.text;
    *changed = true;
    if (up == QLatin1String("`PAGENUM")) return u("第 ") + QString::number(page) + u(" 页");
    if (up == QLatin1String("`PAGENUM/"))
        return u("第 ") + QString::number(page) + QLatin1Char('/') + QString::number(pageCount) + u(" 页");
    if (up == QLatin1String("`PAGENUM-"))
        return u("第 ") + QString::number(pageCount) + QLatin1Char('-') + QString::number(page) + u(" 页");
    if (up.startsWith(QLatin1String("`SUMPAGE("))) return sumExpression(cell.text, false, cell).trimmed();
    if (up.startsWith(QLatin1String("`SUMALL("))) return sumExpression(cell.text, true, cell);
    *changed = false;
    return cell.text;
}

// With RQString set the path is RQTemp/<RQString> under the home folder and does not depend on
// page; otherwise each page is <page>.tmp in pageFolder or the temporary folder.
QString TReportRunTime::pageFile(int page) const {
    if (!RQString.isEmpty()) return QDir(homeFolder).absoluteFilePath(QStringLiteral("RQTemp/") + RQString);
    const QString folder = pageFolder.isEmpty() ? TempFolder(homeFolder) : pageFolder;
    return QDir(folder).absoluteFilePath(QString::number(page) + QStringLiteral(".tmp"));
}

// Copies page values from the template into a temporary page that borrows the build's lines,
// resolves page-dependent markers in place, lays out and serialises. out.lines is emptied before
// out is destroyed, because its destructor would otherwise delete lines the build owns and reuses
// on later pages.
void TReportRunTime::writePage(PageOut& page, int number, int pageCount, int linesBeforeFooter) {
    TReportControl out;
    out.pageWidth = m_template.pageWidth;
    out.pageHeight = m_template.pageHeight;
    out.marginPx = m_template.marginPx;
    out.marginMm = m_template.marginMm;
    out.flagByte = m_template.flagByte;
    out.linesPerPage = m_template.linesPerPage;
    out.carriedNumber = m_template.carriedNumber;
    out.paper = m_template.paper;
    // The number of lines before the footer; writeBackWidths reads it from a shown page to tell
    // body from footer.
    out.trailingNumber = linesBeforeFooter;
    out.lines = page.lines;
    QList<QPair<TReportCell*, QString>> restore;
    for (TReportLine* l : page.lines)
        for (TReportCell* c : l->cells) {
            if (c->text.isEmpty() || c->text.at(0) != QLatin1Char('`')) continue;
            bool changed = false;
            const QString v = evaluateForPage(*c, number, pageCount, &changed);
            if (changed) {
                restore.append({c, c->text});
                c->text = v;
            }
        }
    out.Layout(false);
    const QByteArray bytes = Ept::Serialize(out, false);
    out.lines.clear();
    // Markers are put back so the next page resolves them again with its own number and sums.
    for (const auto& [c, t] : restore) c->text = t;
    const QString path = pageFile(number);
    if (RQString.isEmpty()) QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failed open or a short write aborts the build with the general build error.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw BuildError(u(kBuildFailed), false);
}

// With write false it only counts pages; with write true it also writes each page, giving
// pageCount to total-page markers. Both passes must start from the same records, which BuildPages
// arranges. Returns the number of pages.
int TReportRunTime::build(bool write, int pageCount) {
    m_pageSums.fill(0);
    m_totals.fill(0);
    m_fieldCache.clear();
    m_detail = nullptr;
    // Header and footer lines live until build returns, since every written page borrows them.
    std::vector<std::unique_ptr<TReportLine>> owned;
    auto keep = [&owned](TReportLine* l) {
        owned.emplace_back(l);
        return l;
    };
    QHash<const TReportCell*, TReportCell*> made;
    const TReportControl& t = m_template;

    QList<TReportLine*> header;
    int detailIndex = -1;
    for (int i = 0; i < t.lines.size(); ++i) {
        const TReportLine* tl = t.lines[i];
        const TReportCell* hashCell = nullptr;
        for (const TReportCell* c : tl->cells)
            if (c->text.startsWith(QLatin1Char('#'))) {
                hashCell = c;
                break;
            }
        // The first line with a '#' cell is the detail line; its dataset becomes m_detail, and a
        // marker without a dot or with an unbound name aborts the build.
        if (hashCell) {
            QString marker = hashCell->text.mid(1);
            marker.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
            const int dot = int(marker.indexOf(QLatin1Char('.')));
            m_detail = dot >= 0 ? datasetNamed(marker.left(dot)) : nullptr;
            if (!m_detail) throw BuildError(u(kBuildFailed), false);
            detailIndex = i;
            break;
        }
        header.append(keep(fillLine(tl, false, &made)));
    }
    m_headerLines = int(header.size());
    // Without a detail line every template line is header and the result is a single page.
    if (detailIndex < 0) {
        if (write) {
            PageOut p;
            p.lines = header;
            if (g_ui) g_ui->progressPage(1);
            writePage(p, 1, 1, int(header.size()));
        }
        return 1;
    }
    const int recordCount = m_detail->recordCount();
    m_detail->first();

    QList<TReportLine*> lastFooter, pageFooter;
    for (int i = detailIndex + 1; i < t.lines.size(); ++i) {
        const TReportLine* tl = t.lines[i];
        TReportLine* l = keep(fillLine(tl, false, &made));
        lastFooter.append(l);
        bool hasSumAll = false;
        for (const TReportCell* c : tl->cells) hasSumAll = hasSumAll || startsWithCi(c->text, "`SUMALL");
        // Lines holding `SUMALL appear on the last page only; the others also close each other
        // page when headers and footers repeat.
        if (!hasSumAll) pageFooter.append(l);
    }
    // Merge links are known only now; heights of owners and covered cells follow from them, and
    // a merged cell whose text needs more than its lines makes the lowest of them taller, as the
    // page's layout will: the fit tests must count that height too.
    int headerH = 0, lastFootH = 0, pageFootH = 0;
    for (TReportLine* l : header) updateHeight(l);
    for (TReportLine* l : lastFooter) updateHeight(l);
    // pageFooter holds the same line objects as lastFooter, so fitting lastFooter fits it as well.
    TReportControl::fitMergedAreas(header);
    TReportControl::fitMergedAreas(lastFooter);
    for (TReportLine* l : header) headerH += l->height();
    for (TReportLine* l : lastFooter) lastFootH += l->height();
    for (TReportLine* l : pageFooter) pageFootH += l->height();

    const TReportLine* detailTpl = t.lines[detailIndex];
    const qint64 top = t.marginPx[1], bottom = t.marginPx[3], pageH = t.pageHeight;

    // Estimated page count of the continuous layout (header first page only, footer last only).
    qint64 estimate = 1;
    if (RQHeadFoot) {
        std::unique_ptr<TReportLine> probe(fillLine(detailTpl, true, nullptr));
        const qint64 usable = pageH - top - bottom;
        if (usable <= 0) throw BuildError(u(kNoRoom), false);
        const qint64 need = qint64(probe->height()) * recordCount + lastFootH + headerH;
        estimate = qMax<qint64>(1, (need + usable - 1) / usable);
    }

    int page = 1;
    int n = 0;
    QList<TReportLine*> details;
    QList<QList<QPair<int, double>>> detailSums;
    std::vector<std::unique_ptr<TReportLine>> pageOwned;
    qint64 detailH = 0;
    bool filled = false, noAdvance = false;
    std::unique_ptr<TReportLine> filler;

    // The header height counted on page p.
    auto headerFor = [&](int p) -> qint64 { return !RQHeadFoot || p == 1 ? headerH : 0; };
    // Without RQHeadFoot each page reserves the page footer and the final one the full footer;
    // with it, only pages from the estimated last on reserve the footer.
    auto footForTest = [&](int p) -> qint64 {
        if (!RQHeadFoot) return n == recordCount ? lastFootH : pageFootH;
        return n == recordCount || p >= estimate ? lastFootH : 0;
    };
    // Moves the last placed detail line off the page: its sums leave both accumulators, its height
    // leaves detailH, and the line is deleted through pageOwned. Filler lines are not in pageOwned
    // and stay owned by filler.
    auto takeBack = [&](const char* errorText) {
        TReportLine* l = details.takeLast();
        const auto sums = detailSums.takeLast();
        try {
            for (const auto& [i, v] : sums) {
                m_pageSums[i] -= v;
                m_totals[i] -= v;
            }
        } catch (...) {
            Messages().information(u(errorText));
            throw BuildError(u(errorText), true);
        }
        detailH -= l->height();
        for (auto it = pageOwned.begin(); it != pageOwned.end(); ++it)
            if (it->get() == l) {
                pageOwned.erase(it);
                break;
            }
        --n;
    };

    // Each turn first checks whether the page is done, then places the current record. The fit
    // test runs after a record is added, so a record that overflows is taken back and placed again
    // on the next page.
    for (;;) {
        // Blank filler lines down to the last-page footer.
        if (AddSpace && n == recordCount && !filled &&
            top + headerFor(page) + detailH + lastFootH + bottom < pageH) {
            // Once all records are placed, blank copies of the detail line pad the last page as
            // long as they fit above the footer; the guard caps their count.
            if (!filler) filler.reset(fillLine(detailTpl, true, nullptr));
            const int fh = qMax(1, filler->height());
            int guard = 0;
            while (top + headerFor(page) + detailH + fh + lastFootH + bottom <= pageH && guard++ < 100000) {
                details.append(filler.get());
                detailSums.append(QList<QPair<int, double>>());
                detailH += fh;
            }
            filled = true;
        }
        // When the estimate is one page no fit test runs and every record lands on one page.
        const bool estimatedSingle = RQHeadFoot && estimate == 1;
        const bool full = n == recordCount ||
                          (!estimatedSingle && top + headerFor(page) + detailH + footForTest(page) + bottom > pageH);
        if (full) {
            if (n < recordCount) {
                if (!details.isEmpty()) {
                    takeBack(kSumTakeBackError);
                    // The record taken back is read again on the next page, so the dataset steps
                    // back one record.
                    m_detail->prior();
                }
            } else if (!filled && !estimatedSingle && !details.isEmpty() &&
                       top + headerFor(page) + detailH + lastFootH + bottom > pageH) {
                // All records are placed but the full footer does not fit, so the last record
                // moves to a new page with the footer. The dataset goes to its last record, and
                // noAdvance keeps the next placement from stepping past it.
                takeBack(kSumError);
                m_detail->last();
                noAdvance = true;
            }
            // An empty page here means one record with header and footer is taller than the page,
            // so the build stops.
            if (details.isEmpty()) {
                Messages().information(u(kNoRoom));
                throw BuildError(u(kNoRoom), true);
            }
            const bool last = n == recordCount;
            if (write) {
                PageOut p;
                if (!RQHeadFoot || page == 1) p.lines = header;
                p.lines += details;
                // before marks where the footer lines start on the written page.
                const int before = int(p.lines.size());
                if (last) p.lines += lastFooter;
                else if (!RQHeadFoot) p.lines += pageFooter;
                if (g_ui) g_ui->progressPage(page);
                writePage(p, page, pageCount, before);
            }
            details.clear();
            detailSums.clear();
            pageOwned.clear();
            detailH = 0;
            // Page sums restart for each page while totals keep running.
            m_pageSums.fill(0);
            ++page;
            if (last) break;
        }
        // Place the current record.
        TReportLine* line = fillLine(detailTpl, false, nullptr);
        pageOwned.emplace_back(line);
        QList<QPair<int, double>> sums;
        try {
            // Only the first kSumColumns cells are summed, each under its own column index.
            // Thousands commas are removed, so '1,234.50' adds 1234.5, and values that are not
            // finite numbers are skipped.
            for (int i = 0; i < detailTpl->cells.size() && i < kSumColumns; ++i) {
                const TReportCell* tc = detailTpl->cells[i];
                if (!tc->text.startsWith(QLatin1Char('#'))) continue;
                const auto it = m_fieldCache.constFind(tc);
                if (it == m_fieldCache.constEnd()) continue;
                const QVariant v = it->first->value(it->second);
                if (v.isNull()) continue;
                QString text = v.toString();
                text.remove(QLatin1Char(','));
                bool ok = false;
                const double d = text.trimmed().toDouble(&ok);
                if (!ok || !std::isfinite(d)) continue;
                m_pageSums[i] += d;
                m_totals[i] += d;
                sums.append({i, d});
            }
        } catch (...) {
            Messages().information(u(kSumError));
            throw BuildError(u(kSumError), true);
        }
        details.append(line);
        detailSums.append(sums);
        detailH += line->height();
        if (noAdvance) noAdvance = false;
        else m_detail->next();
        ++n;
    }
    // page was advanced once past the last written page.
    return page - 1;
}

// Dataset positions are recorded before the counting pass and restored after each pass, so the
// writing pass starts from the same records and the caller's positions are kept.
int TReportRunTime::BuildPages() {
    // Master fields read the current record; both passes must start from the same records.
    QHash<Dataset*, int> positions;
    for (Dataset* ds : std::as_const(m_datasets))
        if (ds) positions.insert(ds, ds->position());
    auto restore = [&positions] {
        for (auto it = positions.cbegin(); it != positions.cend(); ++it) it.key()->setPosition(it.value());
    };
    const int count = build(false, 0);
    restore();
    m_pageCount = build(true, count);
    restore();
    return m_pageCount;
}

// Pages are kept when keepPages is set or when RQString names a fixed file. Only *.tmp files are
// removed, and the folder only when it is the default temporary one; QDir::rmdir leaves a folder
// that still holds other files.
void TReportRunTime::deletePageFiles() {
    if (keepPages) return;
    if (!RQString.isEmpty()) return;
    const QString folder = pageFolder.isEmpty() ? TempFolder(homeFolder) : pageFolder;
    QDir dir(folder);
    if (!dir.exists()) return;
    for (const QString& name : dir.entryList({QStringLiteral("*.tmp")}, QDir::Files)) dir.remove(name);
    if (pageFolder.isEmpty()) QDir().rmdir(folder);
}

// Loads, lays out and draws each page in from..to, scaled from template pixels to the full paper
// when fullPage is set, else to the printable area. Missing or unreadable pages are skipped, and
// the result is true when at least one page was drawn. abort is polled before each page and aborts
// the job.
bool TReportRunTime::printPageFiles(QPrinter& printer, int from, int to, const QString& jobTitle,
                                    const std::function<bool()>& abort) {
    printer.setDocName(jobTitle);
    QPainter p;
    if (!p.begin(&printer)) return false;
    const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target = printer.fullPage() ? printer.pageLayout().fullRectPixels(printer.resolution()) : area;
    bool firstSheet = true;
    for (int i = from; i <= to; ++i) {
        if (abort && abort()) {
            printer.abort();
            break;
        }
        TReportControl page;
        if (!QFileInfo::exists(pageFile(i)) || !Ept::Load(pageFile(i), page, false)) continue;
        page.Layout(false);
        page.previewMode = true;
        if (!firstSheet) printer.newPage();
        firstSheet = false;
        p.save();
        p.scale(target.width() / qMax(1, page.pageWidth), target.height() / qMax(1, page.pageHeight));
        page.draw(p);
        p.restore();
    }
    p.end();
    return !firstSheet;
}

void TReportRunTime::Print(int direct) {
    applySetData();
    // While a preview is open the pages already exist, so printing from it neither rebuilds nor
    // removes them.
    const bool built = m_previewOpen;
    try {
        if (!built) {
            if (g_ui) g_ui->progressShow();
            BuildPages();
            if (g_ui) g_ui->progressClose();
        }
        QPrinter& printer = CurrentPrinter();
        ApplyPaper(printer, m_template.paper);
        int from = 1, to = m_pageCount;
        bool go = true;
        // direct == 1 prints without a dialog; a cancelled dialog prints nothing.
        if (direct != 1 && g_ui) go = g_ui->printDialog(printer, m_pageCount, from, to);
        // A PDF printer with no output file asks for one; cancelling prints nothing.
        if (go && IsPdfPrinter(printer) && printer.outputFileName().isEmpty()) {
            const QString name = Messages().saveFileName(u("打印到PDF文件"), QDir::homePath(), QStringLiteral("PDF (*.pdf)"));
            if (name.isEmpty()) go = false;
            else printer.setOutputFileName(name);
        }
        // The chosen range is clamped to the built pages.
        if (go) printPageFiles(printer, qMax(1, from), qMin(to, m_pageCount), u("澜川软件"));
    } catch (const BuildError& e) {
        if (g_ui) g_ui->progressClose();
        // An error already shown to the user is not shown again.
        if (!e.shown()) Messages().information(u(kBuildFailed));
    }
    if (!built) {
        deletePageFiles();
        forgetDatasets();
    }
}

void TReportRunTime::Preview(int previewMode) {
    applySetData();
    try {
        if (g_ui) g_ui->progressShow();
        BuildPages();
        if (g_ui) g_ui->progressClose();
    } catch (const BuildError& e) {
        if (g_ui) g_ui->progressClose();
        if (!e.shown()) Messages().information(u(kBuildFailed));
        deletePageFiles();
        forgetDatasets();
        return;
    }
    if (g_ui) {
        // Set while the preview runs, so Print called from the preview reuses its pages.
        m_previewOpen = true;
        g_ui->showPreview(*this, previewMode);
        m_previewOpen = false;
    }
    deletePageFiles();
    forgetDatasets();
}

// Builds and writes a high-resolution PDF on the full page with no print dialog; on failure error
// receives the build message or a write failure text.
bool TReportRunTime::RenderPdf(const QString& pdfPath, QString* error) {
    applySetData();
    try {
        BuildPages();
    } catch (const BuildError& e) {
        if (error) *error = e.message();
        deletePageFiles();
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setOutputFileName(pdfPath);
    ApplyPaper(printer, m_template.paper);
    const bool ok = printPageFiles(printer, 1, m_pageCount, u("澜川软件"));
    deletePageFiles();
    if (!ok && error) *error = QStringLiteral("无法写入 %1").arg(pdfPath);
    return ok;
}

bool TReportRunTime::writeBackWidths(const TReportControl& shown) {
    if (m_headerLines < 1 || m_reportFile.isEmpty()) return false;
    TReportControl& t = m_template;
    const int detailIndex = m_headerLines;
    if (detailIndex >= t.lines.size()) return false;
    int firstSumAll = int(t.lines.size());
    for (int i = detailIndex + 1; i < t.lines.size() && firstSumAll == t.lines.size(); ++i)
        for (const TReportCell* c : t.lines[i]->cells)
            if (startsWithCi(c->text, "`SUMALL")) {
                firstSumAll = i;
                break;
            }
    auto copyWidths = [](const TReportLine* from, TReportLine* to) {
        for (int c = 0; c < from->cells.size() && c < to->cells.size() && c < 40; ++c)
            to->cells[c]->width = qMax(10, from->cells[c]->width);
    };
    const int before = qBound(0, int(shown.trailingNumber), int(shown.lines.size()));
    for (int i = 0; i <= m_headerLines && i < before && i < 40; ++i) copyWidths(shown.lines[i], t.lines[i]);
    const int footerOnPage = int(shown.lines.size()) - before;
    const int footerInTemplate = int(t.lines.size()) - detailIndex - 1;
    const int limit = footerOnPage < footerInTemplate ? firstSumAll : int(t.lines.size());
    for (int j = 0; j < footerOnPage; ++j) {
        const int ti = detailIndex + 1 + j;
        if (ti >= limit || before + j >= 40) break;
        copyWidths(shown.lines[before + j], t.lines[ti]);
    }
    t.Layout(false);
    if (!Ept::Save(m_reportFile, t)) return false;
    // The saved file is loaded again so the template matches what was written.
    return reloadTemplate();
}

// Resolves templateFile against the program folder, binds dataset as 'rq' along with the
// variables, then prints or previews. A missing file throws; a file that fails to load returns
// without printing.
void PrintBill(const QString& templateFile, const QList<QPair<QString, QString>>& variables, Dataset* dataset,
               bool addSpace, int option, bool printNow) {
    TReportRunTime rt;
    rt.EnableEdit = true;
    rt.EditEpt = true;
    rt.AddSpace = addSpace;
    const QString path = QDir(SysParas().ProgramFolder).absoluteFilePath(templateFile);
    // A missing template is a file error for the general error display; a damaged one has
    // already said "打开文件错误".
    if (!QFileInfo::exists(path)) throw AppError(QStringLiteral("无法打开文件 %1：文件不存在。").arg(path));
    if (!rt.setReportFile(path)) return;
    rt.SetDataset(QStringLiteral("rq"), dataset);
    for (const auto& [name, value] : variables) rt.SetVarValue(name, value);
    if (printNow) rt.Print(option);
    else rt.Preview(option);
}
