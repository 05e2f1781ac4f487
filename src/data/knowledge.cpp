#include "data/knowledge.h"

#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/knowledgetopics.h"
#include "data/transaction.h"

#include <QRegularExpression>
#include <QSqlQuery>

QList<KnowledgeTopic> knowledgeTopics() {
    QList<KnowledgeTopic> all;
    all += knowledge::designationTopics();
    all += knowledge::conductorTopics();
    all += knowledge::materialTopics();
    all += knowledge::ratingTopics();
    return all;
}

bool IsKnowledgeIdentifier(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    return plain.match(name).hasMatch();
}

namespace {

void checkTopic(const KnowledgeTopic& t) {
    if (!IsKnowledgeIdentifier(t.table) || t.columns.isEmpty())
        throw DbError(QStringLiteral("知识库主题“%1”的数据表名称无效：%2").arg(t.caption, t.table));
    for (const KnowledgeColumn& c : t.columns)
        if (!IsKnowledgeIdentifier(c.field) || c.field == QLatin1String("fitemid") || c.field == QLatin1String("fhide"))
            throw DbError(QStringLiteral("知识库主题“%1”的字段名称无效：%2").arg(t.caption, c.field));
    for (const QStringList& row : t.rows)
        if (row.size() != t.columns.size())
            throw DbError(QStringLiteral("知识库主题“%1”有一行的格数与列数不符：%2").arg(t.caption, row.join('|')));
}

void installTopic(TfrmData& data, const KnowledgeTopic& t) {
    QStringList fields, marks;
    QString columns;
    for (const KnowledgeColumn& c : t.columns) {
        fields << c.field;
        marks << QStringLiteral("?");
        columns += QStringLiteral(", ") + c.field + QStringLiteral(" text");
    }
    for (const QString& sql : data.dialect().ddl("create table " + t.table + "(fitemid integer, fhide integer default 0" + columns + ")"))
        data.exec(sql);

    const QString insert = "insert into " + t.table + "(fitemid,fhide," + fields.join(',') + ")values(?,0," +
                           marks.join(',') + ")";
    int item = 1;
    for (const QStringList& row : t.rows) {
        QVariantList binds{item++};
        for (const QString& cell : row) binds << cell;
        data.exec(insert, binds);
    }

    // Settings rows left behind by a table that has since been dropped would double the columns.
    data.exec("delete from picxGridsetting where lower(ftablename)=?", {t.table});
    int index = 1;
    for (const KnowledgeColumn& c : t.columns)
        data.exec("insert into picxGridsetting(ftablename,ffieldname,fshowname,fwidth,falign,findex,fhide,fsethide,"
                  "FHint)values(?,?,?,?,?,?,0,0,'')",
                  {t.table, c.field, c.title, c.width, c.align, index++});

    // An index row that still names the table keeps the user's caption, order and visibility.
    if (data.scalar("select FItemID from piknowledgeindex where lower(ftablename)=?", {t.table}).isValid()) return;
    data.exec("insert into piknowledgeindex(FItemID,FCaption,ftablename,FHide,FIndex)"
              "values((select coalesce(max(FItemID),0)+1 from piknowledgeindex),?,?,0,"
              "(select coalesce(max(FIndex),0)+1 from piknowledgeindex))",
              {t.caption, t.table});
}

} // namespace

void InstallKnowledgeBase(TfrmData& data) {
    QList<KnowledgeTopic> missing;
    for (const KnowledgeTopic& t : knowledgeTopics()) {
        checkTopic(t);
        if (!data.hasTable(t.table)) missing << t;
    }
    // Nothing to add is the usual start: no write transaction then.
    if (missing.isEmpty()) return;
    Transaction tx(data);
    for (const KnowledgeTopic& t : missing) installTopic(data, t);
    tx.commit();
}
