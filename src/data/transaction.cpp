#include "data/transaction.h"

#include "data/dberror.h"
#include "data/frmdata.h"

#include <QSqlQuery>

// The outermost guard opens a real write transaction at once (the dialect's way: BEGIN IMMEDIATE
// on SQLite, so numbers read inside it, max + 1 and the bill counter, cannot be taken by another
// connection before the commit). Inner guards are savepoints.
Transaction::Transaction(TfrmData& data) : m_data(data), m_name(QStringLiteral("sp%1").arg(data.m_transactionDepth + 1)) {
    m_data.exec(m_data.m_transactionDepth == 0 ? m_data.dialect().beginWrite() : "savepoint " + m_name);
    ++m_data.m_transactionDepth;
}

Transaction::~Transaction() {
    if (!m_done) {
        try {
            if (m_data.m_transactionDepth == 1) {
                m_data.exec(QStringLiteral("rollback"));
            } else {
                m_data.exec("rollback to " + m_name);
                m_data.exec("release " + m_name);
            }
        } catch (const DbError&) {
            // The connection is gone; the engine has dropped the transaction with it.
        }
    }
    --m_data.m_transactionDepth;
}

void Transaction::commit() {
    m_data.exec(m_data.m_transactionDepth == 1 ? QStringLiteral("commit") : "release " + m_name);
    m_done = true;
}
