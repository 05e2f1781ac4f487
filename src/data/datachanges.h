#pragma once

#include <QObject>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

// Word from the database that another workstation saved or deleted a document (PostgreSQL's
// LISTEN/NOTIFY: a save announces its table inside its transaction, so the word goes out when it
// commits and never for a save that was rolled back). Lists that show figures from documents
// listen, so that they can say their figures are stale instead of showing old ones silently.
class DataChanges : public QObject {
    Q_OBJECT
public:
    // The channel every save announces on; the payload is the document's table in lower case.
    static QString channel() { return QStringLiteral("cosale_changed"); }

    void onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload) {
        // This workstation's own saves are no news to it: its windows show them as they save.
        if (name == channel() && source != QSqlDriver::SelfSource) Q_EMIT changedElsewhere(payload.toString());
    }

Q_SIGNALS:
    void changedElsewhere(const QString& table);
};
