#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TfrmData;
struct TSysParas;

// "迁移到 PostgreSQL": moves the home's SQLite data into an empty PostgreSQL database (as
// `cosale migrate` does), with a progress bar, and on success goes on with the program on the new
// database. The work itself is MigrateHome's.
class TfrmMigrate : public QDialog {
    Q_OBJECT
public:
    TfrmMigrate(TfrmData& data, TSysParas& paras, QWidget* parent = nullptr);

    QLineEdit* edconnection = nullptr;
    QProgressBar* pbprogress = nullptr;
    QLabel* lprogress = nullptr;
    QPushButton* btnmigrate = nullptr;
    QPushButton* btnclose = nullptr;

    // True once the program works on the new database (the caller closes its windows).
    bool migrated() const { return m_migrated; }

private:
    void migrate();

    TfrmData& m_data;
    TSysParas& m_paras;
    bool m_migrated = false;
    bool m_running = false;
};
