// cosale-xls: reads a legacy .xls workbook with FreeXL for the spec import and writes what it
// found to standard output (see products/xlsprotocol.h). It runs as a short-lived process of its
// own so that a file which trips a fault inside the library cannot reach the program's memory.
#include "products/xlsprotocol.h"

#include <freexl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string g_out;

void put(const void* p, size_t n) { g_out.append(static_cast<const char*>(p), n); }
template <typename T> void put(T v) { put(&v, sizeof v); }

void flush() {
    size_t done = 0;
    while (done < g_out.size()) {
        const size_t n = std::fwrite(g_out.data() + done, 1, g_out.size() - done, stdout);
        if (n == 0) {
            if (errno == EINTR) continue;
            std::_Exit(3);
        }
        done += n;
    }
    g_out.clear();
    std::fflush(stdout);
}

// u32 length, then the bytes.
void text(const char* s) {
    const uint32_t n = uint32_t(std::strlen(s));
    put(n);
    put(s, n);
}

void cell(char tag, unsigned int row, unsigned short col) {
    put(tag);
    put(uint32_t(row));
    put(uint32_t(col));
}

[[noreturn]] void fail(int32_t code, uint32_t detail = 0) {
    put('E');
    put(code);
    put(detail);
    flush();
    std::_Exit(0);
}

struct Workbook {
    const void* h = nullptr;
    ~Workbook() {
        if (h) freexl_close(h);
    }
};

const char kHelp[] =
    "用法: cosale-xls 工作簿.xls [工作表名 最多行数]\n"
    "  澜川电缆销售管理系统导入规格时读取 .xls 工作簿的辅助程序，由 cosale 在单独的进程中启动。\n"
    "  结果以二进制记录写到标准输出，供 cosale 读取，不是给人看的。\n\n"
    "  工作簿.xls       只写文件时，列出工作簿中各工作表的名称\n"
    "  工作表名 最多行数  另外写出该工作表的单元格；行数超过最多行数时报错\n"
    "  --help           显示本说明\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace XlsProtocol;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (argc != 2 && argc != 4) fail(kUsage);
    Workbook wb;
    const int rc = freexl_open(argv[1], &wb.h);
    if (rc != FREEXL_OK) fail(rc);
    // An encrypted workbook opens "successfully" but without a handle to read it through.
    unsigned int pw = 0;
    if (!wb.h || freexl_get_info(wb.h, FREEXL_BIFF_PASSWORD, &pw) != FREEXL_OK || pw == FREEXL_BIFF_OBFUSCATED)
        fail(kEncrypted);
    unsigned int count = 0;
    freexl_get_info(wb.h, FREEXL_BIFF_SHEET_COUNT, &count);
    long chosen = -1;
    for (unsigned int s = 0; s < count && s <= 0xFFFF; ++s) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(wb.h, (unsigned short)s, &name) != FREEXL_OK || !name) continue;
        put('S');
        text(name);
        if (argc == 4 && chosen < 0 && std::strcmp(name, argv[2]) == 0) chosen = long(s);
    }
    if (argc == 4) {
        const unsigned long maxRows = std::strtoul(argv[3], nullptr, 10);
        if (chosen < 0) fail(kNoSuchSheet);
        if (freexl_select_active_worksheet(wb.h, (unsigned short)chosen) != FREEXL_OK) fail(kSheetUnreadable);
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(wb.h, &rows, &cols) != FREEXL_OK) fail(kSheetUnreadable);
        if (rows > maxRows) fail(kTooManyRows, rows);
        put('D');
        put(uint32_t(rows));
        put(uint32_t(cols));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(wb.h, r, c, &v) != FREEXL_OK) fail(kCellUnreadable, r);
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell('I', r, c);
                    put(int32_t(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell('F', r, c);
                    put(double(v.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (v.value.text_value && *v.value.text_value) {
                        cell('T', r, c);
                        text(v.value.text_value);
                    }
                    break;
                default: break;
                }
            }
            if (g_out.size() > (1u << 20)) flush();
        }
    }
    put('Z');
    flush();
    return 0;
}
