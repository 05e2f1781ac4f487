#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class TfrmData;

// A material as its dialog edits it (all texts as typed).
struct MaterialRecord {
    QString name;    // FName, 材料简称
    QString price;   // FPrice
    QString unit;    // FUnit
    QString engName; // FEngName
    QString midu;    // FMidu
    QString allName; // FAllName
    QString memo;    // FMemo
};

// Which input a refused save points at.
enum class MaterialField { None, Name, Price, Unit, ClassTree };

struct MaterialSaveResult {
    QString message; // empty when saved
    MaterialField focus = MaterialField::None;
    int itemId = 0;
};

// Checks and saves a material: add when `itemId` is 0, else update (the class may change; FIndex
// stays). `classId` 0 means no class chosen. A price saved here is not logged.
MaterialSaveResult SaveMaterial(TfrmData& data, int itemId, int classId, const MaterialRecord& input);
MaterialRecord LoadMaterial(TfrmData& data, int itemId);

// A price typed into the material grid. Refused (false, nothing written) when empty, not a
// number or negative; otherwise the price is stored and a row appended to the price log, both
// or neither. `oldPrice` gets the stored price as text either way (the grid puts it back on refusal).
// The log's time is written in the date format of SysParas().
bool ChangeMaterialPrice(TfrmData& data, int itemId, const QString& typed, const QString& user,
                         const QDateTime& when, QString* oldPrice = nullptr);

// The time text of a log row: the date in the program's date format (parameter "日期格式"), then
// the time of day as HH:mm:ss, like every other date the program writes.
QString PriceLogTime(const QDateTime& when, const QString& dateFormat);

// The price log, newest change first: per row finterid, ftime, fmatname, foldprice, fnewprice,
// fuser (trimmed texts).
QList<QStringList> LoadPriceLog(TfrmData& data);
// Empties the price log.
void ClearPriceLog(TfrmData& data);

// Rows of cqrelate that name the material (a material in use cannot be deleted).
int MaterialUseCount(TfrmData& data, int itemId);

// The delete rules of the material window: "" when the row may go, else the message to show.
QString MaterialClassDeleteRefusal(TfrmData& data, int classId, const QString& name);
QString MaterialDeleteRefusal(TfrmData& data, int itemId, const QString& name);
// Deletes a material class or a material (one row of cqmaterial).
void DeleteMaterialRow(TfrmData& data, int itemId);

// The list query of a class's materials, over the configured grid columns.
QString MaterialListSql(TfrmData& data, bool byIndexThenId);
