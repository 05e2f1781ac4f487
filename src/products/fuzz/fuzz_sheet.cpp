// libFuzzer target for one of the spec import's readers, built once per format (fuzz_xls,
// fuzz_xlsx, fuzz_csv; FUZZ_FORMAT names it): any byte string must either read or be refused
// with a message, never crash, hang or take memory out of proportion to the file.
#include "products/fuzz/sheetfuzz.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {
QString g_input;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    new QCoreApplication(*argc, *argv);  // lives until the process ends
    static QTemporaryDir dir;
    g_input = dir.filePath(QStringLiteral("input." FUZZ_FORMAT));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (SheetFuzz::WriteInput(g_input, bytes)) SheetFuzz::ReadAll(g_input);
    return 0;
}
