/*
 * Drives the import-lines dialog for its two sources: quote lines picked into a sale bill, and
 * sale bill lines picked into an out-stock bill. run() installs a dialog runner that shows the
 * dialog and hands it to a test lambda instead of waiting for a user, then returns what
 * PickImportLines picked. TearDown removes that runner again. Inside the lambda the tests click
 * the dialog's buttons, read the scripted message boxes and check grid rows; afterwards they
 * compare the picked internal and entry ids.
 */
#include "salestest.h"

#include "common/gridmodel.h"
#include "common/ui/dialogs.h"
#include "common/ui/gridview.h"
#include "documents/importlines.h"
#include "documents/ui/frmimportlines.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QToolButton>

namespace {
class ImportDialogTest : public SalesTest {
protected:
    void TearDown() override {
        // The runner lambda holds `act` by reference, so it must not outlive run(); clearing it
        // keeps later tests off this runner.
        SetDialogRunner(nullptr);
        SalesTest::TearDown();
    }
    // Runs the dialog of `source`: `act` works the shown dialog (the list is this month's).
    QList<PickedLine> run(const ImportSource& source, const std::function<void(TfrmImportLines*)>& act) {
        SetDialogRunner([&](QDialog* d) {
            d->show();
            act(static_cast<TfrmImportLines*>(d));
            return d->result();
        });
        return PickImportLines(source, nullptr);
    }
    // Row numbers count the grid's data rows from 1, subtotal rows included.
    static void check(TfrmImportLines* d, int row) { d->advgrid->grid()->setCheckBox(ImportCheck, row, true, true); }
};
} // namespace

// The sale bill's configuration: contract quote lines of this month, the two refusals, the pick.
TEST_F(ImportDialogTest, QuoteLinesArePickedForTheSaleBill) {
    const int a = makeQuote("甲", "HT-A", {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}});
    makeQuote("乙", "HT-B", {{"VV", "1", "10", "1"}});
    // Has no contract number, so it never appears in the list.
    makeQuote("甲", "", {{"VV", "2", "10", "1"}});
    // Links 甲 into the customer list, making it the first entry of the customer box.
    data().exec("insert into picuslink(FParentID,FName,FHide) values(1,'甲',0)");

    QString caption, title;
    const QList<PickedLine> picked = run(QuoteImportSource(), [&](TfrmImportLines* d) {
        caption = d->windowTitle();
        title = d->pTitle->text();
        EXPECT_EQ(d->objectName(), "frmImportQuote");
        EXPECT_GE(d->minimumWidth(), 920);
        EXPECT_EQ(d->dtpfrom->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
        EXPECT_EQ(d->edcs->findText("甲"), 0);
        GridModel* g = d->advgrid->grid();
        // Rows 1 and 2 are HT-A's lines, row 3 its subtotal and row 4 乙's line.
        EXPECT_EQ(g->cell(ImportModel, 1), "YJV");
        EXPECT_EQ(g->cell(ImportCustomer, 4), "乙");
        d->spImport->click();
        EXPECT_EQ(msgs.shown.last().kind, ScriptedMessages::Shown::Error);
        EXPECT_EQ(msgs.lastText(), "选择一个或几个产品，才可以进行引入！");
        check(d, 2);
        check(d, 4);
        d->spImport->click();
        // Rows 2 and 4 belong to 甲 and 乙; the refusal leaves the dialog open.
        EXPECT_EQ(msgs.lastText(), "所选择的产品属于不同的客户，必须选择相同客户的产品才可以进行引入！");
        EXPECT_TRUE(d->isVisible());
        // The customer narrows the list (exactly); a period that ends before it starts lists nothing.
        d->edcs->setEditText("甲");
        d->sprefresh->click();
        // Only 甲's two lines and their subtotal remain.
        EXPECT_EQ(g->lastDataRow(), 3);
        d->dtpfrom->setDate(QDate::currentDate().addDays(1));
        d->dtpend->setDate(QDate::currentDate());
        d->sprefresh->click();
        EXPECT_TRUE(msgs.lastText().startsWith("开始日期"));
        // The rejected period leaves the previous listing in place, so row 2 can still be checked.
        EXPECT_EQ(g->lastDataRow(), 3);
        check(d, 2);
        d->spImport->click();
    });
    EXPECT_EQ(caption, "从报价单引入 - (只能引入在报价单中录入了合同号的)");
    EXPECT_EQ(title, " 从报价单引入");
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].interId, a);
    // Row 2 is the second line of quote a.
    EXPECT_EQ(picked[0].entryId, 2);

    // Leaving by 退出 hands nothing back, whatever was checked.
    EXPECT_TRUE(run(QuoteImportSource(), [&](TfrmImportLines* d) {
                    check(d, 1);
                    d->spExit->click();
                }).isEmpty());
}

// The out-stock bill's configuration: sale bill lines with something left to take out of stock.
TEST_F(ImportDialogTest, SaleLinesArePickedForTheOutStockBill) {
    auto bill = model(SaleBillKind());
    bill->setHeader("fcs", "甲");
    fill(*bill, {{"YJV", "3*95", "100", "1"}, {"BVR", "2.5", "50", "1"}});
    ASSERT_TRUE(bill->save().saved);
    // The first line is taken out in full, so only BVR is listed, with its 50 left.
    takeOut(bill->interId().toInt(), 1, 100);

    QString caption;
    const QList<PickedLine> picked = run(SaleImportSource(), [&](TfrmImportLines* d) {
        caption = d->windowTitle();
        EXPECT_EQ(d->objectName(), "frmImportSale");
        EXPECT_EQ(d->pTitle->text(), " 从送货单引入");
        GridModel* g = d->advgrid->grid();
        EXPECT_EQ(g->cell(ImportModel, 1), "BVR");
        EXPECT_EQ(g->cell(ImportLeft, 1), "50.00");
        EXPECT_EQ(g->cell(ImportBillNo, 1), "XS0001");
        check(d, 1);
        d->spImport->click();
    });
    EXPECT_EQ(caption, "将送货单内容引入到出仓单，快捷生成出仓单");
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].interId, bill->interId().toInt());
    EXPECT_EQ(picked[0].entryId, 2);
    EXPECT_EQ(PickedLineName(picked[0]), "XS0001 BVR 2.5");
}
