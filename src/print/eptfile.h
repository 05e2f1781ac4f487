#pragma once

#include <QByteArray>
#include <QString>

class TReportControl;

// The template file format (.ept): templates, designer files and the runtime's page files.
// Readers accept versions 1 (0xAA55), 2 (0xAA56) and 3 (0xAA57); the writer always writes 3.
namespace Ept {

constexpr quint16 kVersion1 = 0xAA55;
constexpr quint16 kVersion2 = 0xAA56;
constexpr quint16 kVersion3 = 0xAA57;
// Longest cell text or display format, in bytes of the file's code page.
constexpr int kMaxText = 3000;
// Largest font height (either sign) a file may give; beyond it the file is damaged.
constexpr int kMaxFontHeight = 32767;

inline const char* const kOpenError = "打开文件错误";

// Reads a file image into `page` (emptied first). On any damage `page` is left empty and
// false returned; `version` receives the signature's version (1..3) when given.
bool Parse(const QByteArray& bytes, TReportControl& page, int* version = nullptr);
QByteArray Serialize(const TReportControl& page, bool withFormats = true);

// File helpers: Load shows "打开文件错误" through Messages() on a damaged file (a missing file is
// the caller's business and only returns false); Save writes through a temporary file.
bool Load(const QString& path, TReportControl& page, bool showError = true);
bool Save(const QString& path, const TReportControl& page, bool withFormats = true);

}  // namespace Ept
