#include "printtestutil.h"

#include "common/textutil.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>

using namespace printtest;

namespace {

// A page with one of everything a cell can carry, and a vertical merge over three lines.
std::unique_ptr<TReportControl> RichPage() {
    auto page = std::make_unique<TReportControl>();
    page->flagByte = 7;
    page->linesPerPage = 33;
    page->carriedNumber = 12345;
    page->trailingNumber = -77;
    page->marginMm = {11, 12, 13, 14};
    page->marginPx = {42, 46, 50, 54};
    page->paper = {8, 2, 4200, 2970};
    for (int l = 0; l < 3; ++l) {
        TReportLine* line = page->addLine();
        line->setHeight = l == 1 ? 40 : 0;
        for (int c = 0; c < 3; ++c) {
            TReportCell* cell = line->addCell();
            cell->width = 60 + 10 * c;
            cell->text = QStringLiteral("第%1行%2列 电缆").arg(l).arg(c);
        }
    }
    TReportCell* rich = page->cellAt(0, 1);
    rich->margin = 3;
    rich->borders[0] = {false, 2};
    rich->borders[3] = {true, 2};
    rich->diagonal = DiagTopLeftToBottomRight | DiagTopRightToBottomMiddle;
    rich->textColor = 0x0000FF;
    rich->backColor = 0xEEEEEE;
    rich->hAlign = 2;
    rich->vAlign = 0;
    rich->readOnly = true;
    rich->format = QStringLiteral("0,.00");
    rich->extraMinHeight = 33;
    rich->font.setFaceName(QStringLiteral("宋体"));
    rich->font.setPointSize(14);
    rich->font.weight = 700;
    rich->font.italic = 1;
    rich->font.underline = 1;
    rich->font.strikeOut = 1;
    rich->font.charSet = 134;
    rich->font.quality = 3;
    QImage img(7, 5, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    rich->setPicture(img);
    // Owner (0,0) covers (1,0) and (2,0).
    TReportCell* owner = page->cellAt(0, 0);
    for (int l = 1; l < 3; ++l) {
        TReportCell* cov = page->cellAt(l, 0);
        cov->owner = owner;
        owner->covered.append(cov);
    }
    page->Layout(true);
    return page;
}

// Writes a file by the documented layout, independently of the program's writer.
struct RawWriter {
    QByteArray b;
    void i32(qint32 v) { char x[4]; qToLittleEndian(v, x); b.append(x, 4); }
    void u16(quint16 v) { char x[2]; qToLittleEndian(v, x); b.append(x, 2); }
    void u8(quint8 v) { b.append(char(v)); }
    void text(const QByteArray& t) { i32(qint32(t.size())); b.append(t); }
};

QByteArray OneCellFile(int version, const QByteArray& text, const QByteArray& format, const QByteArray& bmp) {
    RawWriter w;
    w.u16(version == 1 ? 0xAA55 : version == 2 ? 0xAA56 : 0xAA57);
    for (int v : {100, 800, 1000, 70, 71, 72, 73, 20, 21, 22, 23}) w.i32(v);
    w.u8(1);
    w.i32(0);
    w.i32(1);
    w.i32(1);   // lines
    w.i32(1);   // cells of line 0
    for (int i = 0; i < 8; ++i) w.i32(0);  // line index .. rect
    w.i32(5); w.i32(0); w.i32(70); w.i32(123);  // margin, index, left, width
    for (int i = 0; i < 8; ++i) w.i32(999);      // rectangles (recomputed)
    w.i32(0); w.i32(0); w.i32(0);
    for (int s = 0; s < 4; ++s) { w.u8(1); w.i32(1); }
    w.i32(0); w.i32(0); w.i32(0xFFFFFF); w.i32(1); w.i32(1);
    w.u8(0);
    w.text(text);
    if (version >= 2) w.text(format);
    if (version >= 3) {
        w.u8(bmp.isEmpty() ? 0 : 1);
        w.b.append(bmp);
    }
    for (int v : {-16, 0, 0, 0, 400}) w.i32(v);
    for (int i = 0; i < 8; ++i) w.u8(i == 3 ? 134 : 0);
    QByteArray face = ToGbk(QStringLiteral("宋体"));
    face.append(QByteArray(32 - face.size(), '\0'));
    w.b.append(face);
    w.i32(-1); w.i32(-1); w.i32(0);
    for (int v : {9, 1, 2970, 2100, 5}) w.i32(v);
    return w.b;
}

QByteArray SmallBmp() {
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QImage img(4, 3, QImage::Format_RGB888);
    img.fill(Qt::red);
    img.save(&buf, "BMP");
    return bytes;
}

}  // namespace

TEST(EptFile, EveryStoredValueSurvivesReadAndWrite) {
    auto page = RichPage();
    const QByteArray first = Ept::Serialize(*page);
    TReportControl back;
    int version = 0;
    ASSERT_TRUE(Ept::Parse(first, back, &version));
    EXPECT_EQ(version, 3);
    back.Layout(true);
    EXPECT_EQ(Ept::Serialize(back), first);

    EXPECT_EQ(back.flagByte, 7);
    EXPECT_EQ(back.carriedNumber, 12345);
    EXPECT_EQ(back.trailingNumber, -77);
    EXPECT_EQ(back.paper, (PaperSettings{8, 2, 4200, 2970}));
    const TReportCell* rich = back.cellAt(0, 1);
    EXPECT_EQ(rich->text, QStringLiteral("第0行1列 电缆"));
    EXPECT_EQ(rich->format, QStringLiteral("0,.00"));
    EXPECT_EQ(rich->font, page->cellAt(0, 1)->font);
    EXPECT_EQ(rich->font.faceName(), QStringLiteral("宋体"));
    EXPECT_EQ(rich->diagonal, DiagTopLeftToBottomRight | DiagTopRightToBottomMiddle);
    EXPECT_TRUE(rich->readOnly);
    EXPECT_EQ(rich->picture().size(), QSize(7, 5));
    EXPECT_EQ(rich->picture().pixelColor(3, 2), QColor(10, 200, 30));
    const TReportCell* owner = back.cellAt(0, 0);
    ASSERT_EQ(owner->covered.size(), 2);
    EXPECT_EQ(owner->covered[1], back.cellAt(2, 0));
    EXPECT_EQ(back.cellAt(2, 0)->owner, owner);
    // The owner spans its own line and both covered lines.
    EXPECT_EQ(owner->cellRect.bottom(), back.lines[2]->top + back.lines[2]->height());
}

TEST(EptFile, OlderVersionsLoadAndAreWrittenAsVersionThree) {
    struct Case { int version; QByteArray format; QByteArray bmp; };
    const QByteArray bmp = SmallBmp();
    for (const Case& c : {Case{1, {}, {}}, Case{2, "0.00", {}}, Case{3, "0.0", bmp}}) {
        SCOPED_TRACE(c.version);
        TReportControl page;
        int version = 0;
        ASSERT_TRUE(Ept::Parse(OneCellFile(c.version, ToGbk(QStringLiteral("金额")), c.format, c.bmp), page, &version));
        EXPECT_EQ(version, c.version);
        const TReportCell* cell = page.cellAt(0, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text, QStringLiteral("金额"));
        EXPECT_EQ(cell->width, 123);
        EXPECT_EQ(cell->format, QString::fromLatin1(c.format));
        EXPECT_EQ(cell->bitmap, c.bmp);
        EXPECT_EQ(page.trailingNumber, 5);
        EXPECT_EQ(page.marginMm[3], 23);
        const QByteArray out = Ept::Serialize(page);
        EXPECT_EQ(qFromLittleEndian<quint16>(out.constData()), 0xAA57);
        // Stored rectangles are not trusted: the layout puts the cell at its left and line top.
        page.Layout(false);
        EXPECT_EQ(cell->cellRect.left(), 70);
        EXPECT_EQ(cell->cellRect.top(), 71);
    }
}

TEST(EptFile, TextEndsAtTheFirstZeroByte) {
    TReportControl page;
    ASSERT_TRUE(Ept::Parse(OneCellFile(3, QByteArray("AB\0CD", 5), {}, {}), page));
    EXPECT_EQ(page.cellAt(0, 0)->text, QStringLiteral("AB"));
}

TEST(EptFile, DamagedFilesShowOpenErrorAndLeaveThePageEmpty) {
    const QByteArray good = Ept::Serialize(*RichPage());
    auto patched = [&](int offset, qint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // Offsets in the file: signature 2, page header 11*4 + 1 + 2*4 = 53, line count at 55.
    const int lineCountAt = 2 + 11 * 4 + 1 + 2 * 4;
    const int firstCellAt = lineCountAt + 4 + 3 * 4 + 8 * 4;
    const int firstTextLenAt = firstCellAt + 4 * 4 + 8 * 4 + 3 * 4 + 4 * 5 + 5 * 4 + 1;
    QByteArray lyingBmp = good;
    const int bm = int(lyingBmp.indexOf("BM"));
    ASSERT_GT(bm, 0);
    qToLittleEndian<quint32>(0x7FFFFFF0, lyingBmp.data() + bm + 2);
    QByteArray lyingPixels = good;
    qToLittleEndian<qint32>(100000, lyingPixels.data() + bm + 18);
    QByteArray smallestHeight = good;
    qToLittleEndian<qint32>(std::numeric_limits<qint32>::min(), smallestHeight.data() + bm + 22);
    QByteArray coveredNowhere = good;
    // The owner's covered list is the first (1, 0) pair after the owner's font: point it at line 9.
    {
        RawWriter w;
        w.i32(2); w.i32(1); w.i32(0);
        const int at = int(coveredNowhere.indexOf(w.b));
        ASSERT_GT(at, 0);
        qToLittleEndian<qint32>(9, coveredNowhere.data() + at + 4);
    }
    struct Case { const char* what; QByteArray bytes; };
    const Case cases[] = {
        {"other signature", patched(0, 0x1234) .left(good.size())},
        {"empty", QByteArray()},
        {"absurd line count", patched(lineCountAt, 0x7FFFFFFF)},
        {"negative line count", patched(lineCountAt, -1)},
        {"absurd cell count", patched(lineCountAt + 4, 0x7FFFFFFF)},
        {"text length past the end", patched(firstTextLenAt, 2999)},
        {"text length too long", patched(firstTextLenAt, 100000)},
        {"bitmap size lies", lyingBmp},
        {"bitmap pixels lie", lyingPixels},
        {"bitmap height of the smallest int", smallestHeight},
        {"covered cell points nowhere", coveredNowhere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.ept");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        MessageCapture capture;
        TReportControl page;
        page.addLine()->addCell();
        EXPECT_FALSE(Ept::Load(path, page));
        EXPECT_TRUE(page.lines.isEmpty());
        EXPECT_EQ(capture.texts(), QStringList{QStringLiteral("打开文件错误")});
    }
    // Every truncation of a good file is refused without a crash.
    for (int n = 0; n < good.size(); ++n) {
        TReportControl page;
        ASSERT_FALSE(Ept::Parse(good.left(n), page)) << n;
    }
}

TEST(EptFile, LongTextIsCutSoTheFileStaysReadable) {
    TReportControl page;
    page.addLine()->addCell()->text = QString(2000, QChar(0x7535));  // 电, two bytes each
    TReportControl back;
    ASSERT_TRUE(Ept::Parse(Ept::Serialize(page), back));
    EXPECT_EQ(back.cellAt(0, 0)->text, QString(1500, QChar(0x7535)));
}

TEST(EptFile, SameLineWrittenTwiceReadsBackAsTwoLines) {
    TReportControl page;
    TReportLine* line = page.addLine();
    line->setHeight = 30;
    line->addCell()->text = QStringLiteral("空行");
    page.lines.append(line);  // a filler line written twice
    const QByteArray bytes = Ept::Serialize(page);
    page.lines.removeLast();
    TReportControl back;
    ASSERT_TRUE(Ept::Parse(bytes, back));
    ASSERT_EQ(back.lines.size(), 2);
    back.Layout(false);
    EXPECT_NE(back.lines[0], back.lines[1]);
    EXPECT_EQ(back.lines[1]->top, back.lines[0]->top + 30);
}

TEST(Layout, RequiredHeights) {
    TReportControl page;
    TReportLine* line = page.addLine();
    TReportCell* narrow = line->addCell();
    narrow->width = 10;  // twice the margin covers it
    narrow->borders[1].width = 2;
    TReportCell* empty = line->addCell();
    empty->width = 100;
    TReportCell* one = line->addCell();
    one->width = 100;
    one->text = QStringLiteral("汉");
    TReportCell* wrapped = line->addCell();
    wrapped->width = 40;
    wrapped->text = QStringLiteral("交联聚乙烯绝缘电力电缆");
    TReportCell* crlf = line->addCell();
    crlf->width = 100;
    crlf->text = QStringLiteral("汉\r\n");
    page.Layout(true);
    EXPECT_EQ(narrow->requiredHeight, 2 + 1 + 18);
    EXPECT_EQ(empty->requiredHeight, one->requiredHeight);
    EXPECT_GT(wrapped->requiredHeight, 2 * (one->requiredHeight - 4));
    EXPECT_GT(crlf->requiredHeight, one->requiredHeight);
    EXPECT_EQ(line->height(), wrapped->requiredHeight);
    // Cells follow each other from the left margin.
    EXPECT_EQ(narrow->left, page.marginPx[0]);
    EXPECT_EQ(empty->left, narrow->left + 10);
    EXPECT_EQ(line->top, page.marginPx[1]);
}

TEST(Layout, LowestCoveredCellTakesTheMergedShortfall) {
    TReportControl page;
    for (int i = 0; i < 2; ++i) page.addLine()->addCell()->width = 40;
    TReportCell* owner = page.cellAt(0, 0);
    TReportCell* cov = page.cellAt(1, 0);
    owner->covered.append(cov);
    cov->owner = owner;
    owner->text = QString(20, QChar(0x7535));
    page.Layout(true);
    const int merged = page.lines[0]->height() + page.lines[1]->height();
    EXPECT_EQ(merged, owner->mergedRequiredHeight);
    EXPECT_EQ(owner->requiredHeight, 2 + 18);
    EXPECT_EQ(owner->cellRect.bottom(), page.lines[1]->top + page.lines[1]->height());
}

TEST(Fonts, LogicalFontMapsToInstalledChineseFaces) {
    LogFont song;
    song.setFaceName(QStringLiteral("宋体"));
    song.setPointSize(12);
    EXPECT_EQ(song.height, -16);
    EXPECT_EQ(song.pointSize(), 12);
    EXPECT_EQ(song.toQFont().family(), QStringLiteral("AR PL UMing CN"));
    EXPECT_EQ(song.toQFont().pixelSize(), 16);
    LogFont tahoma;
    EXPECT_EQ(tahoma.faceName(), QStringLiteral("Tahoma"));
    EXPECT_EQ(tahoma.toQFont().family(), QStringLiteral("WenQuanYi Zen Hei"));
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPixelSize(20);
    f.setBold(true);
    f.setItalic(true);
    const LogFont back = LogFont::fromQFont(f);
    EXPECT_EQ(back.height, -20);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.faceName(), QStringLiteral("WenQuanYi Zen Hei"));
    // Heights no file brings in any more, set by code: bounded on the way, never overflowing.
    for (qint32 h : {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()}) {
        LogFont huge;
        huge.height = h;
        EXPECT_EQ(huge.toQFont().pixelSize(), 1000) << h;
        EXPECT_GT(huge.pointSize(), 1000000) << h;
    }
}
