/*
 * Checks the knowledge topics that InitSystem installs into a home: each topic from
 * knowledgeTopics() becomes a table with fitemid and fhide plus its own columns, one
 * picxGridsetting row per column and one piknowledgeindex row. The tests cover a fresh home, a
 * home missing some or all topics, and a failed install that must leave no trace. They also check
 * that an existing home keeps the user's edits and own topics, and that a second start changes
 * nothing. The later tests check the delivered figures against spot values and against physical
 * relations between them, so a mistyped digit falls outside a band or breaks an ordering.
 */
#include "data/dberror.h"
#include "data/frmdata.h"
#include "data/knowledge.h"
#include "data/sysparas.h"
#include "support/testhome.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

class KnowledgeTest : public HomeTest {
protected:
    // Closing the database and rerunning InitSystem stands for the next program start against the
    // same home.
    void restart() {
        data().close();
        InitSystem(data(), paras(), home());
    }

    // What the knowledge window shows for a table: the columns its grid settings list, the
    // entries that are not hidden, in entry order.
    QList<QStringList> shown(const QString& table) {
        // The column list comes from the stored settings rather than from the topic, so the result
        // shows what InitSystem wrote; hidden columns and hidden rows are left out, and each cell
        // passes through fieldText before comparison.
        QStringList fields;
        QSqlQuery s = data().exec("select ffieldname from picxGridsetting where ftablename=? and fhide=0 order by findex asc",
                                  {table});
        while (s.next()) fields << s.value(0).toString();
        QSqlQuery q = data().exec("select " + fields.join(',') + " from " + table + " where fhide=0 order by fitemid asc");
        QList<QStringList> rows;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << fieldText(q.value(i));
            rows << row;
        }
        return rows;
    }

    // Removes a topic as an older version of the program would not have had it.
    void removeTopic(const QString& table) {
        // All three parts go: the table, its grid settings and its index row; tests that need a
        // half-removed topic drop single parts themselves.
        data().exec("drop table " + table);
        data().exec("delete from picxGridsetting where ftablename=?", {table});
        data().exec("delete from piknowledgeindex where ftablename=?", {table});
    }

    QString cell(const QString& table, const QString& field, const QString& key, const QString& keyValue) {
        return data().GetFieldText(table, field, "where " + key + "=?", {keyValue});
    }

    // A missing topic is reported with ADD_FAILURE, which does not stop the test, and an empty
    // topic is returned so the caller's comparisons fail too.
    static KnowledgeTopic topic(const QString& table) {
        for (const KnowledgeTopic& t : knowledgeTopics())
            if (t.table == table) return t;
        ADD_FAILURE() << "no topic " << table.toStdString();
        return {};
    }
};

TEST_F(KnowledgeTest, NewHomeHasEveryTopicLaidOutAndListed) {
    const QList<KnowledgeTopic> topics = knowledgeTopics();
    ASSERT_GE(topics.size(), 6);

    // The tree lists the topics in their order, each once, and names no other table.
    QSqlQuery index = data().exec(" select * from piknowledgeindex where FHide=0 order by FIndex");
    QStringList listed;
    QSet<int> ids;
    while (index.next()) {
        listed << index.value("ftablename").toString();
        ids << index.value("FItemID").toInt();
        const KnowledgeTopic t = topic(listed.last());
        EXPECT_EQ(index.value("FCaption").toString(), t.caption);
    }
    QStringList expected;
    for (const KnowledgeTopic& t : topics) expected << t.table;
    EXPECT_EQ(listed, expected);
    // The distinct ids and the total count of index rows, hidden ones included, must both equal
    // the number of topics, so no topic appears twice and no other row exists.
    EXPECT_EQ(ids.size(), topics.size());
    EXPECT_EQ(data().GetCount("piknowledgeindex", "FItemID"), topics.size());

    for (const KnowledgeTopic& t : topics) {
        SCOPED_TRACE(t.table.toStdString());
        ASSERT_TRUE(data().hasTable(t.table));
        // fieldNames must give fitemid and fhide first, in that order, followed by the topic's
        // columns in their order.
        QStringList fields{"fitemid", "fhide"};
        for (const KnowledgeColumn& c : t.columns) fields << c.field;
        EXPECT_EQ(data().fieldNames(t.table), fields);

        // One settings row per column, positions 1..n, shown and offered in the settings window.
        QSqlQuery g = data().exec("select ffieldname,fshowname,fwidth,falign,findex,fhide,fsethide,FHint from picxGridsetting"
                                  " where ftablename=? order by findex",
                                  {t.table});
        int n = 0;
        while (g.next()) {
            ASSERT_LT(n, t.columns.size());
            const KnowledgeColumn& c = t.columns.at(n);
            EXPECT_EQ(g.value(0).toString(), c.field);
            EXPECT_EQ(g.value(1).toString(), c.title);
            EXPECT_EQ(g.value(2).toInt(), c.width);
            EXPECT_EQ(g.value(3).toInt(), c.align);
            // The ++n inside the comparison both advances the row counter and checks that findex
            // runs 1, 2, 3 … without gaps.
            EXPECT_EQ(g.value(4).toInt(), ++n);
            EXPECT_EQ(g.value(5).toInt(), 0);
            EXPECT_EQ(g.value(6).toInt(), 0);
            EXPECT_EQ(g.value(7).toString(), "");
        }
        EXPECT_EQ(n, t.columns.size());

        // The window's query shows every entry, in order, as written.
        EXPECT_EQ(shown(t.table), t.rows);
        EXPECT_EQ(data().GetCount(t.table, "fitemid", "where fhide=0"), t.rows.size());
        // The highest fitemid must equal the row count, as numbering from 1 gives.
        EXPECT_EQ(data().GetFieldText(t.table, "max(fitemid)"), QString::number(t.rows.size()));
    }
}

// Rules the content itself must keep: names safe to paste into a statement, every topic
// naming where its figures come from, no half-filled rows.
TEST_F(KnowledgeTest, TopicsAreWellFormed) {
    QSet<QString> tables;
    for (const KnowledgeTopic& t : knowledgeTopics()) {
        SCOPED_TRACE(t.table.toStdString());
        EXPECT_TRUE(IsKnowledgeIdentifier(t.table));
        EXPECT_TRUE(t.table.startsWith("zsk_")) << "apart from the program's own tables";
        EXPECT_FALSE(tables.contains(t.table));
        tables << t.table;
        EXPECT_FALSE(t.caption.trimmed().isEmpty());
        QSet<QString> fields;
        for (const KnowledgeColumn& c : t.columns) {
            EXPECT_TRUE(IsKnowledgeIdentifier(c.field)) << c.field.toStdString();
            EXPECT_FALSE(fields.contains(c.field)) << c.field.toStdString();
            fields << c.field;
            EXPECT_FALSE(c.title.isEmpty());
            EXPECT_TRUE(c.align >= -1 && c.align <= 1);
            EXPECT_GT(c.width, 0);
        }
        // fitemid and fhide are added by the install itself, so a topic column with either name
        // would clash with them.
        EXPECT_FALSE(fields.contains("fitemid") || fields.contains("fhide"));
        // At least four rows; each row must have one cell per column and a non-empty first cell,
        // and its cells are joined into the text searched for a standard.
        EXPECT_GE(t.rows.size(), 4);
        QString text = t.caption;
        for (const QStringList& row : t.rows) {
            EXPECT_EQ(row.size(), t.columns.size()) << row.join('|').toStdString();
            text += row.join('|');
            EXPECT_FALSE(row.first().trimmed().isEmpty());
        }
        EXPECT_TRUE(text.contains("GB/T") || text.contains("IEC") || text.contains("ASTM") || text.contains("JB/T"))
            << "a topic names its source standard";
    }

    const struct {
        const char* name;
        bool ok;
    } names[] = {{"zsk_dianzu", true},   {"f2", true},        {"", false},           {"Zsk_a", false},
                 {"zsk dianzu", false},  {"1abc", false},     {"a;drop table x", false}, {"a-b", false},
                 {"zsk_\xe5\x9e\x8b", false}};
    // Lowercase names with digits and underscores are accepted; an uppercase letter, a leading
    // digit, a space, punctuation, an empty name or bytes outside ASCII are refused.
    for (const auto& n : names) EXPECT_EQ(IsKnowledgeIdentifier(QString::fromUtf8(n.name)), n.ok) << n.name;
    // The length limit lies between 63 characters, accepted, and 64, refused.
    EXPECT_TRUE(IsKnowledgeIdentifier(QString(63, 'a')));
    EXPECT_FALSE(IsKnowledgeIdentifier(QString(64, 'a')));
}

TEST_F(KnowledgeTest, ExistingHomeGetsMissingTopicsAndKeepsTheUsersOwn) {
    // What the user made of the delivered topics.
    data().exec("update zsk_xinghao set fmingcheng='自编说明' where fxinghao='BV'");
    data().exec("update zsk_xinghao set fhide=1 where fxinghao='BLV'");
    // The count checked after the restart shows exactly one row matched and that it is not put
    // back.
    data().exec("delete from zsk_zuran where flei like 'D%'");
    data().exec("update piknowledgeindex set FCaption='导体电阻' where ftablename='zsk_dianzu'");
    data().exec("update piknowledgeindex set FHide=1 where ftablename='zsk_fushe'");
    data().exec("update picxGridsetting set fshowname='型号代码', fwidth=120 where ftablename='zsk_xinghao' and findex=1");
    // A topic of the user's own, numbered beyond the delivered ones.
    data().exec("create table my_notes(fitemid integer, fhide integer default 0, ftext text)");
    data().exec("insert into my_notes values(1,0,'客户常问')");
    data().exec("insert into piknowledgeindex(FItemID,FCaption,ftablename,FHide,FIndex)values(40,'我的笔记','my_notes',0,50)");
    // An older home without the materials topic, and one whose conductor-structure table went
    // missing while its settings and index row stayed.
    removeTopic("zsk_cailiao");
    data().exec("drop table zsk_jiegou");
    data().exec("update piknowledgeindex set FCaption='结构(旧)' where ftablename='zsk_jiegou'");
    // The position is read before the restart so the test can show the reused index row keeps it.
    const QString jiegouIndex = data().GetFieldText("piknowledgeindex", "FIndex", "where ftablename='zsk_jiegou'");

    restart();

    const KnowledgeTopic materials = topic("zsk_cailiao");
    EXPECT_EQ(shown("zsk_cailiao"), materials.rows);
    EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename='zsk_cailiao'"), materials.columns.size());
    // The added topic takes the next numbers after the highest existing ones, the user's 40 and
    // 50, giving 41 and 51.
    EXPECT_EQ(cell("piknowledgeindex", "FItemID", "ftablename", "zsk_cailiao"), "41");
    EXPECT_EQ(cell("piknowledgeindex", "FIndex", "ftablename", "zsk_cailiao"), "51");
    EXPECT_EQ(cell("piknowledgeindex", "FCaption", "ftablename", "zsk_cailiao"), materials.caption);

    const KnowledgeTopic structures = topic("zsk_jiegou");
    // The table is rebuilt with the delivered rows, its stale settings are replaced by exactly one
    // row per column, and the surviving index row is reused with the user's caption and position.
    EXPECT_EQ(shown("zsk_jiegou"), structures.rows);
    EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename='zsk_jiegou'"), structures.columns.size())
        << "left-over settings are replaced, not doubled";
    EXPECT_EQ(data().GetCount("piknowledgeindex", "FItemID", "where ftablename='zsk_jiegou'"), 1);
    EXPECT_EQ(cell("piknowledgeindex", "FCaption", "ftablename", "zsk_jiegou"), QStringLiteral("结构(旧)"));
    EXPECT_EQ(cell("piknowledgeindex", "FIndex", "ftablename", "zsk_jiegou"), jiegouIndex);

    // A topic whose table already exists keeps what the user made of it: edited text, hidden rows,
    // deleted rows and changed settings all survive the restart.
    EXPECT_EQ(cell("zsk_xinghao", "fmingcheng", "fxinghao", "BV"), QStringLiteral("自编说明"));
    EXPECT_EQ(cell("zsk_xinghao", "fhide", "fxinghao", "BLV"), "1");
    EXPECT_EQ(data().GetCount("zsk_zuran", "fitemid"), topic("zsk_zuran").rows.size() - 1);
    EXPECT_EQ(cell("piknowledgeindex", "FCaption", "ftablename", "zsk_dianzu"), QStringLiteral("导体电阻"));
    EXPECT_EQ(cell("piknowledgeindex", "FHide", "ftablename", "zsk_fushe"), "1");
    EXPECT_EQ(data().GetFieldText("picxGridsetting", "fshowname", "where ftablename='zsk_xinghao' and findex=1"),
              QStringLiteral("型号代码"));
    EXPECT_EQ(data().GetCount("picxGridsetting", "fitemid", "where ftablename='zsk_xinghao'"),
              topic("zsk_xinghao").columns.size());
    EXPECT_EQ(cell("piknowledgeindex", "FCaption", "ftablename", "my_notes"), QStringLiteral("我的笔记"));
    // Every delivered topic plus my_notes, each once.
    EXPECT_EQ(data().GetCount("piknowledgeindex", "FItemID"), knowledgeTopics().size() + 1);

    // A second restart must give an identical dump, so the repair only adds what is missing.
    const QString repaired = DumpDatabase(data());
    restart();
    EXPECT_EQ(DumpDatabase(data()), repaired) << "the next start adds nothing";
}

TEST_F(KnowledgeTest, HomeWithoutAnyTopicGetsThemAllInOrder) {
    // A fresh home has no index rows beyond the topics, so with all of them removed the
    // reinstalled topics are numbered from 1 in list order, id and position alike.
    for (const KnowledgeTopic& t : knowledgeTopics()) removeTopic(t.table);
    restart();
    for (int i = 0; i < knowledgeTopics().size(); ++i) {
        const QString table = knowledgeTopics().at(i).table;
        EXPECT_EQ(cell("piknowledgeindex", "FIndex", "ftablename", table), QString::number(i + 1)) << table.toStdString();
        EXPECT_EQ(cell("piknowledgeindex", "FItemID", "ftablename", table), QString::number(i + 1));
    }
}

TEST_F(KnowledgeTest, FailedInstallAddsNothing) {
    removeTopic("zsk_cailiao");
    removeTopic("zsk_awg");
    // The engine refuses the settings of the second missing topic.
    RefuseWrites(data(), "refuse", "picxGridsetting", "insert", "new.ftablename='zsk_cailiao'", "disk is full");
    const QString before = DumpDatabase(data());
    data().close();
    try {
        InitSystem(data(), paras(), home());
        FAIL() << "the start should have failed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("disk is full")) << e.message().toStdString();
    }
    // An unchanged dump means no part of the failed install remains, including anything written
    // for the other missing topic.
    EXPECT_EQ(DumpDatabase(data()), before);
}

// ---- The figures. ----

TEST_F(KnowledgeTest, ConductorResistanceMatchesTheStandard) {
    // The first column must list exactly these twenty sections, in row order.
    const QStringList sizes = {"0.5", "0.75", "1",  "1.5", "2.5", "4",   "6",   "10",  "16",  "25",
                               "35",  "50",   "70", "95",  "120", "150", "185", "240", "300", "400"};
    QStringList listed;
    for (const QStringList& r : shown("zsk_dianzu")) listed << r.first();
    EXPECT_EQ(listed, sizes);

    const struct {
        const char* size;
        const char* field;
        const char* ohms;
    } spots[] = {
        {"1.5", "fc2cu", "12.1"},  {"95", "fc2cu", "0.193"},   {"400", "fc2cu", "0.0470"}, {"2.5", "fc5cu", "7.98"},
        {"185", "fc2cu", "0.0991"}, {"400", "fc1cu", "0.0465"}, {"0.5", "fc5cu", "39.0"},   {"10", "fc2al", "3.08"},
        {"400", "fc2al", "0.0778"}, {"2.5", "fc1cu", "7.41"},   {"25", "fc2cut", "0.734"},  {"240", "fc5cut", "0.0817"},
        {"6", "fc1al", "—"},       {"25", "fc1cut", "—"},
    };
    // Each spot is read by section; "—" marks a value the table does not give for that class and
    // material.
    for (const auto& s : spots)
        EXPECT_EQ(data().GetFieldText("zsk_dianzu", QString::fromLatin1(s.field), "where fjiemian=?", {s.size}),
                  QString::fromUtf8(s.ohms))
            << s.size << ' ' << s.field;

    // Resistance times section is the resistivity with the allowance of its class: a slipped
    // digit leaves these bands. Larger sections have lower resistance.
    const struct {
        const char* field;
        double low, high;
    } bands[] = {{"fc1cu", 17.5, 19.5}, {"fc1cut", 17.5, 20.0}, {"fc1al", 29.5, 32.5}, {"fc2cu", 17.5, 19.5},
                 {"fc2cut", 17.5, 20.0}, {"fc2al", 29.5, 32.5}, {"fc5cu", 19.0, 20.5}, {"fc5cut", 19.3, 21.0}};
    for (const auto& b : bands) {
        // last starts high so the first section always passes the ordering check, and each later
        // section must show a lower resistance.
        double last = 1e9;
        QSqlQuery q = data().exec(QStringLiteral("select fjiemian,%1 from zsk_dianzu order by fitemid").arg(b.field));
        while (q.next()) {
            if (q.value(1).toString() == QStringLiteral("—")) continue;
            const double size = q.value(0).toDouble(), ohms = q.value(1).toDouble();
            EXPECT_GT(ohms, 0) << b.field;
            // For example, 1.5 × 12.1 = 18.15 falls in fc2cu's 17.5–19.5 band and 10 × 3.08 = 30.8
            // in fc2al's 29.5–32.5 band.
            EXPECT_TRUE(size * ohms >= b.low && size * ohms <= b.high) << b.field << ' ' << size << ": " << ohms;
            EXPECT_LT(ohms, last) << b.field << ' ' << size;
            last = ohms;
        }
    }
}

TEST_F(KnowledgeTest, ConductorStructuresFitTheirSection) {
    // The usual makes (wires / diameter) give about the nominal section, and flexible wires stay
    // within the largest diameter class 5 allows.
    for (const QStringList& r : shown("zsk_jiegou")) {
        bool numeric = false;
        const double size = r.at(0).toDouble(&numeric);
        // Rows whose first cell is not a number are skipped, as are cells in columns 3 to 5 that
        // do not split into exactly two parts at '/'.
        if (!numeric) continue;
        for (int col = 3; col <= 5; ++col) {
            const QStringList make = r.at(col).split('/');
            if (make.size() != 2) continue;
            const double d = make.at(1).toDouble();
            // The area of n round wires of diameter d is n·π/4·d²; for "1/1.78" at 2.5 that is
            // about 2.488, a ratio of 0.995, within the 8 % allowed.
            const double area = make.at(0).toInt() * M_PI / 4 * d * d;
            EXPECT_NEAR(area / size, 1.0, 0.08) << size << ": " << r.at(col).toStdString();
            if (col == 5) {
                // Only column 5's wire diameter is held to the limit in column 2.
                EXPECT_LE(d, r.at(2).toDouble()) << size;
            }
        }
    }
    EXPECT_EQ(data().GetFieldText("zsk_jiegou", "fbv", "where fjiemian='2.5'"), "1/1.78");
    EXPECT_EQ(data().GetFieldText("zsk_jiegou", "fc5zj", "where fjiemian='400'"), "0.51");
}

TEST_F(KnowledgeTest, CurrentRatingsAndFactorsAreConsistent) {
    const struct {
        const char* table;
        const char* size;
        const char* loaded;
        const char* field;
        const char* amps;
    } spots[] = {{"zsk_zailiu_pvc", "2.5", "2", "fc", "27"},   {"zsk_zailiu_pvc", "1.5", "2", "fa1", "14.5"},
                 {"zsk_zailiu_pvc", "4", "3", "fb2", "27"},    {"zsk_zailiu_pvc", "120", "3", "fb2", "206"},
                 {"zsk_zailiu_xlpe", "2.5", "2", "fc", "33"},  {"zsk_zailiu_xlpe", "300", "3", "fc", "576"}};
    // Spots are looked up by section and number of loaded conductors.
    for (const auto& s : spots)
        EXPECT_EQ(data().GetFieldText(QString::fromLatin1(s.table), QString::fromLatin1(s.field), "where fjiemian=? and ffuzai=?",
                                      {s.size, s.loaded}),
                  s.amps)
            << s.table << ' ' << s.size << ' ' << s.field;

    // Bigger conductors carry more, three loaded conductors less than two, XLPE more than PVC.
    for (const char* field : {"fa1", "fa2", "fb1", "fb2", "fc"}) {
        const QString f = QString::fromLatin1(field);
        for (const char* table : {"zsk_zailiu_pvc", "zsk_zailiu_xlpe"})
            for (const char* loaded : {"2", "3"}) {
                // Within one table, load and field, each later row must carry strictly more
                // current; last starts at 0 so the first row passes.
                double last = 0;
                QSqlQuery q = data().exec("select " + f + " from " + QString::fromLatin1(table) +
                                              " where ffuzai=? order by fitemid",
                                          {loaded});
                while (q.next()) {
                    EXPECT_GT(q.value(0).toDouble(), last) << table << ' ' << field;
                    last = q.value(0).toDouble();
                }
            }
        // Joining the two tables by section puts PVC and XLPE, two and three loaded, side by side,
        // so all four comparisons use the same size.
        QSqlQuery q = data().exec("select p2." + f + ",p3." + f + ",x2." + f + ",x3." + f +
                                  " from zsk_zailiu_pvc p2 join zsk_zailiu_pvc p3 on p3.fjiemian=p2.fjiemian and p3.ffuzai='3'"
                                  " join zsk_zailiu_xlpe x2 on x2.fjiemian=p2.fjiemian and x2.ffuzai='2'"
                                  " join zsk_zailiu_xlpe x3 on x3.fjiemian=p2.fjiemian and x3.ffuzai='3' where p2.ffuzai='2'");
        int sizes = 0;
        while (q.next()) {
            ++sizes;
            EXPECT_LT(q.value(1).toDouble(), q.value(0).toDouble()) << field;
            EXPECT_LT(q.value(3).toDouble(), q.value(2).toDouble()) << field;
            EXPECT_GT(q.value(2).toDouble(), q.value(0).toDouble()) << field;
            EXPECT_GT(q.value(3).toDouble(), q.value(1).toDouble()) << field;
        }
        // For each field, 16 sections must appear in all four groups.
        EXPECT_EQ(sizes, 16);
    }

    // Ambient factors follow from the conductor limit: sqrt((θmax − θa) / (θmax − 30)).
    QSqlQuery a = data().exec("select ftiaojian,fpvc,fxlpe from zsk_jiaozheng where fxiang='空气环境温度' order by fitemid");
    int temperatures = 0;
    while (a.next()) {
        ++temperatures;
        const double ambient = a.value(0).toString().remove(QStringLiteral("℃")).toDouble();
        // The factor is rounded to two decimals before comparing: ambient 40 gives sqrt(30/40) ≈
        // 0.866 → 0.87 for PVC at 70 and sqrt(50/60) ≈ 0.913 → 0.91 for XLPE at 90.
        const auto factor = [&](double limit) { return std::round(std::sqrt((limit - ambient) / (limit - 30)) * 100) / 100; };
        // The PVC table ends at 60 ℃.
        if (a.value(1).toString() == QStringLiteral("—"))
            EXPECT_GT(ambient, 60);
        else
            EXPECT_DOUBLE_EQ(a.value(1).toDouble(), factor(70)) << ambient;
        EXPECT_DOUBLE_EQ(a.value(2).toDouble(), factor(90)) << ambient;
    }
    EXPECT_GE(temperatures, 10);
}

TEST_F(KnowledgeTest, DesignationsMaterialsAndGaugesCoverWhatSalesAsks) {
    for (const char* model : {"BV", "BVR", "BLV", "RV", "RVV", "RVVP", "RVS", "KVV", "KVVP", "YJV", "YJLV", "VV", "VLV",
                              "YJV22", "VV22", "YC", "YZ", "JKLYJ", "BVVB"})
        EXPECT_EQ(data().GetCount("zsk_xinghao", "fitemid", "where fxinghao=? and fbiaozhun<>''", {model}), 1) << model;
    for (const char* prefix : {"ZR-", "NH-", "WDZ-", "WDZN-"})
        EXPECT_EQ(data().GetCount("zsk_daihao", "fitemid", "where fdaihao=?", {prefix}), 1) << prefix;
    EXPECT_EQ(cell("zsk_xinghao", "fbiaozhun", "fxinghao", "YJV"), QStringLiteral("GB/T 12706.1～3"));

    const struct {
        const char* like;
        const char* field;
        const char* value;
    } materials[] = {{"退火铜%", "fmidu", "8.89"},       {"退火铜%", "fdianzulv", "≤0.017241"},
                     {"硬铝%", "fmidu", "2.703"},        {"硬铝%", "fxishu", "0.00403"},
                     {"交联聚乙烯%", "fmidu", "0.92"},   {"交联聚乙烯%", "fwendu", "90"},
                     {"聚氯乙烯%", "fwendu", "70"},      {"聚乙烯（PE）%", "fmidu", "0.92～0.95"}};
    for (const auto& m : materials)
        EXPECT_EQ(data().GetFieldText("zsk_cailiao", QString::fromLatin1(m.field), "where fcailiao like ?",
                                      {QString::fromUtf8(m.like)}),
                  QString::fromUtf8(m.value))
            << m.like << ' ' << m.field;

    // Gauge diameters are the gauge's definition, d = 0.127 mm × 92^((36 − n) / 39).
    QSqlQuery g = data().exec("select fawg,fzhijing,fjiemian from zsk_awg order by fitemid");
    int gauges = 0;
    while (g.next()) {
        ++gauges;
        const QString name = g.value(0).toString();
        // Names ending in "/0" continue the numbering below gauge 1: "1/0" becomes 0 and "4/0"
        // becomes −3, so one formula covers every row.
        const int n = name.endsWith("/0") ? 1 - name.left(name.size() - 2).toInt() : name.toInt();
        const double d = 0.127 * std::pow(92.0, (36 - n) / 39.0);
        // For gauge 12, 92^(24/39) ≈ 16.16 gives d ≈ 2.053 mm and an area of about 3.309, the
        // value checked below; diameters must lie within 0.0006 of the formula and areas within
        // 0.1 %.
        EXPECT_NEAR(g.value(1).toDouble(), d, 0.0006) << name.toStdString();
        EXPECT_NEAR(g.value(2).toDouble() / (M_PI / 4 * d * d), 1.0, 0.001) << name.toStdString();
    }
    // The table must hold exactly 34 gauges.
    EXPECT_EQ(gauges, 34);
    EXPECT_EQ(cell("zsk_awg", "fjiemian", "fawg", "12"), "3.309");
}

} // namespace
