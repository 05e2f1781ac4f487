#include "data/transaction.h"

#include "data/dberror.h"
#include "data/frmdata.h"

#include <QSqlQuery>

namespace {
int savepointDepth = 0;
}

// The outermost guard opens a real write transaction at once (BEGIN IMMEDIATE): numbers read
// inside it (max + 1, the bill counter) cannot be taken by another connection before the commit,
// and the same statements work on PostgreSQL. Inner guards are savepoints.
Transaction::Transaction(TfrmData& data) : m_data(data), m_name(QStringLiteral("sp%1").arg(++savepointDepth)) {
    try {
        m_data.exec(savepointDepth == 1 ? QStringLiteral("begin immediate") : "savepoint " + m_name);
    } catch (...) {
        --savepointDepth;
        throw;
    }
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            if (savepointDepth == 1) {
                m_data.exec(QStringLiteral("rollback"));
            } else {
                m_data.exec("rollback to " + m_name);
                m_data.exec("release " + m_name);
            }
        } catch (const DbError&) {
            // The connection is gone; the engine has dropped the transaction with it.
        }
    }
    --savepointDepth;
}

void Transaction::commit() {
    m_data.exec(savepointDepth == 1 ? QStringLiteral("commit") : "release " + m_name);
    m_done = true;
}
