#pragma once

#include <cstdint>

// What the .xls helper (cosale-xls) writes on its standard output for the spec import. FreeXL
// parses a hostile file in that short-lived process, so a fault inside the library ends the
// helper, never the program; the program takes the helper's output as untrusted bytes.
//
//   cosale-xls FILE                   the sheet names
//   cosale-xls FILE SHEET MAXROWS     the sheet names, then the cells of the sheet named SHEET
//
// Records, in the machine's byte order:
//   'S' u32 length, UTF-8 bytes           a sheet name, in workbook order
//   'D' u32 rows, u32 columns             the chosen sheet's size
//   'I' u32 row, u32 column, i32          a whole number
//   'F' u32 row, u32 column, f64          a number
//   'T' u32 row, u32 column, u32 length, UTF-8 bytes   text, a date or a time
//   'E' i32 code, u32 detail              failure (XlsFailure), the last record
//   'Z'                                   success, the last record
// Empty cells are left out.
namespace XlsProtocol {

enum XlsFailure : int32_t {
    // Negative codes are FreeXL's own, from opening the file.
    kEncrypted = 1,      // an opening password
    kNoSuchSheet = 2,
    kSheetUnreadable = 3,
    kTooManyRows = 4,    // detail: the sheet's row count
    kCellUnreadable = 5, // detail: the row (from 0)
    kUsage = 6,
};

}  // namespace XlsProtocol
