/*
 * Compares a rendered text with a reference file in the golden folder compiled into the tests.
 * When COSALE_UPDATE_GOLDEN is exactly "1", it rewrites the reference instead.
 */
#include "support/golden.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>

void ExpectGolden(const QString& name, const QString& actual) {
    const QString path = QDir(QStringLiteral(COSALE_GOLDEN)).filePath(name);
    if (qEnvironmentVariable("COSALE_UPDATE_GOLDEN") == QLatin1String("1")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile replaces the reference only on commit, so a failed write leaves the old file
        // in place.
        QSaveFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(actual.toUtf8());
        ASSERT_TRUE(out.commit()) << path.toStdString();
        return;
    }
    QFile in(path);
    // A missing reference fails the test rather than passing silently.
    if (!in.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "The reference " << path.toStdString()
                      << " is missing. Write it with COSALE_UPDATE_GOLDEN=1 and the same test, then review it.";
        return;
    }
    const QString expected = QString::fromUtf8(in.readAll());
    // Both texts are compared as UTF-8 std::string, so a failure prints them as text.
    EXPECT_EQ(expected.toStdString(), actual.toStdString())
        << "Differs from " << path.toStdString() << "; if the change is intended, run with COSALE_UPDATE_GOLDEN=1.";
}
