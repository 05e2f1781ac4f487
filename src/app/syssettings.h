#pragma once

#include <QString>
#include <QStringList>

class TfrmData;
struct TSysParas;

// The values of the settings window's first page, as the controls hold them.
struct SysSettings {
    QString qtyDecimals;    // text of the one-digit boxes: "0".."9"
    QString priceDecimals;
    QString barcodeMinLength;
    bool barcodeEnabled = false;
    QString defaultCustomer;
    bool showCapitals = false;
    QString columnSource = QStringLiteral("1");    // "1" product catalogue, "2" earlier documents
    QString duplicateMode = QStringLiteral("1");   // "1" refused, "2" warned
    QString nameModelSpec = QStringLiteral("1");   // "1", "2", "3"
    QString promptOnSave = QStringLiteral("1");    // "1" prompt, "0" not
    QString fillPersonalCost = QStringLiteral("1");
    QString takePersonalCost = QStringLiteral("1");
    QString consumptionBasis = QStringLiteral("1"); // "1" national standard, "2" actual
    bool padEmptyRows = false;
    bool autoCollectPreview = true;
};

// "0" for no decimals, else "0." and one zero per decimal.
QString MaskForDecimals(int decimals);

// What the window shows when it opens. A stored value none of a choice's buttons carries
// leaves that choice as the window is built (its first button).
SysSettings LoadSysSettings(const TSysParas& paras);

struct SettingsCheck {
    QString message; // empty: fine
    enum Field { None, QtyDecimals, PriceDecimals, BarcodeLength } field = None;
};
SettingsCheck CheckSysSettings(const SysSettings& s);

// Writes the rows and the record together, in one transaction; nothing is written unless the
// check passes (the caller shows its message otherwise).
SettingsCheck SaveSysSettings(TfrmData& data, TSysParas& paras, const SysSettings& s);

// The clearing actions of the "初始化" page.
enum class ClearAction { Products, Customers, Contacts, Materials, Auxiliary, Quotes, SaleBills, Receipts, Stock, BillNumbers };
struct ClearActionInfo {
    ClearAction action;
    const char* button;   // object name
    const char* caption;
    const char* question;
    QStringList statements;
};
const QList<ClearActionInfo>& ClearActions();
// Runs the statements of an action in one transaction.
void RunClearAction(TfrmData& data, ClearAction action);

// The page "数据库": which database the program uses (read-only: `cosale connect` changes it) and,
// on a shared database, which other workstations are connected to it now.
struct DatabaseOverview {
    QString engine;         // "SQLite" or "PostgreSQL"
    QString location;       // the file or the connection string
    bool shared = false;    // several workstations can use it
    QStringList others;     // "cosale@host/user（address），since"
};
DatabaseOverview ReadDatabaseOverview(TfrmData& data);

// The firm's own texts that every printed document carries (name, address, bank ...).
struct PrintParameter {
    int itemId = 0;
    QString name;
    QString value;
};
QList<PrintParameter> LoadPrintParameters(TfrmData& data);
// Writes the values (trimmed) in one transaction.
void SavePrintParameters(TfrmData& data, const QList<PrintParameter>& rows);

// Sets the program's date format (the desktop offers none to set) and returns it as read back.
QString SetDateFormat(TfrmData& data, TSysParas& paras, const QString& format);
QString DateFormatOf(const TSysParas& paras);
