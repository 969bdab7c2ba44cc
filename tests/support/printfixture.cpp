/*
 * Gives print tests their own database and templates, and ways to inspect what was written. The
 * constructor copies the files into a temporary folder, and the row, storage class and statement
 * helpers each open a short-lived SQLite connection to that copy. The PDF helpers run pdftotext
 * and parse its standard output, keeping no state between calls.
 */
#include "support/printfixture.h"

#include "calc/annualtax.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace quorvel::test {
namespace {

// Runs `work` on its own connection to `path`, removed straight after.
void withConnection(const QString& path, const std::function<void(QSqlDatabase&)>& work) {
    // Qt keeps connection names for the whole process; the address of `work` tells apart calls
    // that are live at the same time.
    const QString name = QStringLiteral("fixture-%1").arg(reinterpret_cast<quintptr>(&work));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // When the file does not open, `work` is skipped and callers return their starting value:
        // no rows, an empty string or false.
        if (db.open()) {
            work(db);
        }
        db.close();
    }
    // The inner scope has already destroyed `db`; Qt requires that no handle to a connection
    // remains when it is removed.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

PrintFixture::PrintFixture() {
    if (!m_dir.isValid()) {
        return;
    }
    const QDir program(programFolder());
    m_valid = QFile::copy(program.filePath(QStringLiteral("Crysprin.mdb")), databasePath());
    const QStringList templates = program.entryList({QStringLiteral("*.rpt")}, QDir::Files);
    for (const QString& name : templates) {
        // The first failed copy makes `m_valid` false, and the short circuit then skips the
        // remaining templates.
        m_valid = m_valid && QFile::copy(program.filePath(name), QDir(folder()).filePath(name));
    }
    // Without this check, a program folder holding no templates would pass as valid, because the
    // loop never runs.
    m_valid = m_valid && !templates.isEmpty();
}

QString PrintFixture::databasePath() const {
    return QDir(folder()).filePath(QStringLiteral("Crysprin.mdb"));
}

QList<QVariantMap> PrintFixture::rows(const QString& table) const {
    QList<QVariantMap> result;
    withConnection(databasePath(), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        // A failed query leaves nothing to step through, so an unknown table gives the same empty
        // list as an empty one.
        query.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
        while (query.next()) {
            QVariantMap row;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                row.insert(record.fieldName(i), record.value(i));
            }
            result.append(row);
        }
    });
    return result;
}

QString PrintFixture::storageClass(const QString& table, const QString& column) const {
    QString result;
    withConnection(databasePath(), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("SELECT typeof(\"%1\") FROM \"%2\"").arg(column, table)) && query.next()) {
            result = query.value(0).toString();
        }
    });
    return result;
}

bool PrintFixture::execute(const QString& statement) const {
    bool done = false;
    withConnection(databasePath(), [&](QSqlDatabase& db) {
        QSqlQuery query(db);
        done = query.exec(statement);
    });
    return done;
}

QString programFolder() {
    return QCoreApplication::applicationDirPath();
}

QString pdfText(const QString& pdfPath) {
    QProcess process;
    // The final "-" sends the text to standard output. If pdftotext cannot start, the result is an
    // empty string.
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<PdfWord> pdfWords(const QString& pdfPath) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                                QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")});
    process.waitForFinished(30000);
    // Captures yMin, xMax and the text, in that order. A word with yMin="20.5" xMax="42" and text
    // Tax becomes {Tax, 42, 20.5}.
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="[-\d.]+" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="[-\d.]+">([^<]*)</word>)re"));
    QList<PdfWord> words;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    for (const QRegularExpressionMatch& match : word.globalMatch(html)) {
        words.append({match.captured(3), match.captured(2).toDouble(), match.captured(1).toDouble()});
    }
    return words;
}

PrintRecord annualRecord(const std::string& employeeName, PrintLanguage language) {
    AnnualInput input;
    input.age = 40;
    input.salary = 100000.0;
    input.commissions = 1234.5;
    // Fixed figures, not calculated from the input above; the third is the sum of the others, 3060
    // + 7200 = 10260.
    const AnnualResult result{3060.0, 7200.0, 10260.0};
    return annualPrintRecord(input, result, employeeName, language);
}

} // namespace quorvel::test
