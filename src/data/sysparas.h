#pragma once

#include <QString>
#include <QStringList>

class TfrmData;

// The in-memory settings record: all text, filled by InitSystem and changed afterwards only by
// the settings window and the password change. A switch is on when its text is exactly "1".
struct TSysParas {
    QString LoginUserName;
    QString MainTitle;
    QString SystemName;
    QString SystemNameLatin;
    QString VersionText;
    QString ProgramFolder;
    QString LoginPassword;
    QString QtyPrecision;
    QString PricePrecision;
    QString AmountFormat;
    QString SaleBillPrefix;
    QString QuotePrefix;
    QString ReceiptPrefix;
    QString InStockPrefix;
    QString OutStockPrefix;
    QString DefaultUnitName;
    QString DefaultCustomer;
    QString ShowCapitals;
    QString SaleBillColumnSource;
    QString DuplicateProductMode;
    QString NameModelSpecMode;
    QString AutoSaveOnPrint;
    QString PromptOnSave;
    QString SaleBillFillsPersonalCost;
    QString QuoteTakesPersonalCost;
    QString BarcodeMinLength;
    QString BarcodeEnabled;
    QString PadEmptyRows;
    QString ConsumptionBasis;
    // How documents write and show dates ("yyyy-MM-dd"); takes the place of the desktop's
    // short date format.
    QString DateFormat;
    // 自动收款 shows how it spreads the payment and asks before writing.
    QString AutoCollectPreview;
    // The day limits of the receivables ageing bands ("30,60,90,180").
    QString AgeingBands;

    static bool isOn(const QString& field) { return field == QLatin1String("1"); }
};

// The one record of the program.
TSysParas& SysParas();

// The record field a parameter row fills, or nullptr for a name the record does not keep.
QString* ParameterField(TSysParas& paras, const QString& name);

// Reads the visible parameter rows into the record, then the fixed texts and the default unit.
void LoadParameters(TfrmData& data, TSysParas& paras);

// Settings that make numbers show wrongly: a price or quantity mask that is missing or not a
// mask. One message per problem, for the user to mend in the settings.
QStringList ParameterProblems(const TSysParas& paras);

// Writes one parameter row and the matching record field together.
void SetParameter(TfrmData& data, TSysParas& paras, const QString& name, const QString& value);

// Start-up: home folder, connection, upgrade, parameters. Throws DbError (or HomeError) with a
// clear message when the home or its database cannot be used; nothing is then written half.
void InitSystem(TfrmData& data, TSysParas& paras, const QString& homeFolder);

// The names of the bill counters and their prefixes, paired in this order.
struct BillCounter {
    const char* counter;
    QString TSysParas::*prefix;
};
extern const BillCounter kBillCounters[5];
