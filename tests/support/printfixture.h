#pragma once

#include "calc/printrecord.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>

namespace quorvel::test {

// A private copy of the delivered print database and report templates in a temporary folder,
// with a direct way to look at the file that does not go through the code under test.
class PrintFixture final {
public:
    PrintFixture();

    bool isValid() const { return m_valid; }
    QString folder() const { return m_dir.path(); }
    QString databasePath() const;

    // Every row of `table`, column name to value, read straight from the file.
    QList<QVariantMap> rows(const QString& table) const;
    // SQLite's storage class of a column's value in the table's first row ("integer", "real", "text").
    QString storageClass(const QString& table, const QString& column) const;
    // Runs statements on the file straight, to damage it in a test.
    bool execute(const QString& statement) const;

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// The folder the program and its data are built into.
QString programFolder();

// The text of a PDF file as pdftotext extracts it.
QString pdfText(const QString& pdfPath);

// A word of a PDF page and where it ends on the page, in points.
struct PdfWord {
    QString text;
    double right = 0.0;
    double top = 0.0;
};
// Every word of a PDF file with its place, as pdftotext lays it out.
QList<PdfWord> pdfWords(const QString& pdfPath);

// An IRP5Ann record for age 40, salary 100 000 and a full year, as the annual window writes it.
PrintRecord annualRecord(const std::string& employeeName, PrintLanguage language);

} // namespace quorvel::test
