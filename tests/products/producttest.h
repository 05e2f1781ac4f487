#pragma once

// Shared set-up of the product tests: a fresh home plus small helpers that build classes,
// materials, products and quotas the way the windows would.

#include "common/testhome.h"
#include "common/ui/dialogs.h"
#include "common/gridexport.h"
#include "common/textutil.h"
#include "products/productlogic.h"
#include "products/quotalogic.h"

class ProductTest : public HomeTest {
protected:
    void SetUp() override {
        HomeTest::SetUp();
        SysParas().PricePrecision = "0.00";
        SysParas().ConsumptionBasis = "2";
        SysParas().DuplicateProductMode = "1";
    }
    void TearDown() override {
        SetDialogRunner(nullptr);
        SetExportOpener(nullptr);
        HomeTest::TearDown();
    }
    int addTopClass(const QString& name) {
        int id = 0;
        EXPECT_EQ(SaveProductClass(db(), 0, name, &id), "");
        return id;
    }
    int addSubClass(int parent, const QString& name) {
        int id = 0;
        EXPECT_EQ(SaveProductSubClass(db(), 0, parent, name, nullptr, &id), "");
        return id;
    }
    int addProduct(int classId, const QString& model, const QString& spec, const QString& name = "电力电缆") {
        ProductRecord r;
        r.name = name;
        r.xinghao = model;
        r.guige = spec;
        r.unit = "米";
        const ProductSaveResult res = SaveProduct(db(), "0", 0, classId, r, [](const QString&) { return true; });
        EXPECT_TRUE(res.saved) << res.message.toStdString();
        return res.modelId;
    }
    // A material class once, then materials under it; the price is stored as given (may be "").
    int addMaterial(const QString& name, const QVariant& price) {
        if (m_matClass == 0) {
            m_matClass = 1000;
            db().exec("insert into cqmaterial(FItemID,FParentID,FName,FHide,FIndex) values(1000,0,'材料',0,1)");
        }
        const int id = db().GetMaxPlusOne("cqmaterial", "FItemID").toInt();
        db().exec("insert into cqmaterial(FItemID,FParentID,FName,FPrice,FHide,FIndex) values(?,?,?,?,0,?)",
                  {id, m_matClass, name, price, id});
        return id;
    }
    int addQuota(int modelId, int materialId, const QString& consume, const QString& gb = "", const QString& waste = "") {
        QuotaInput in;
        in.materialId = materialId;
        in.materialName = "m";
        in.consume = consume;
        in.gb = gb;
        in.wasteRate = waste;
        in.unit = "公斤/公里";
        const QuotaSaveResult r = SaveQuotaRow(db(), modelId, 0, in);
        EXPECT_EQ(r.message, "");
        return r.entryId;
    }
    int m_matClass = 0;
};

