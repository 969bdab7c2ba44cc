#pragma once

#include "calc/printrecord.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quorvel {

// A report template (.rpt): plain text naming one print table and laying out its record.
//
//   # comment
//   table   = IRP5Ann
//   title   = @TypeAM                       one centred title
//   heading = Use of company car            a bold sub-heading
//   line    = Name : | @TPName              a paragraph of cells run together
//   header  = | Employee | Company          a bold row of column captions
//   row     = @Sal | amount:SalNum          a label followed by value columns
//   header [af] = | Werknemer | Maatskappy  an entry printed in one language only ("en" or "af")
//
// The cells of a line are set one space apart. All rows of a page share one set of columns, so
// every amount lies right-aligned in the same column whatever lines stand between the rows.
// A cell is literal text, `@Field` (the field's text) or `format:Field` with the format one of
// text, amount (2 decimals, "1 234.56"), rand (whole rand, "1 235"), count (whole, grouped),
// rate (1 decimal) or age (whole, not grouped). A row whose label is a field holding empty
// text prints blank, keeping its place on the page.
class ReportTemplate final {
public:
    enum class Format { Literal, Text, Amount, Rand, Count, Rate, Age };
    enum class Kind { Title, Heading, Line, Header, Row };

    struct Cell {
        Format format = Format::Literal;
        QString text; // the literal text, or the field's name
    };
    struct Element {
        Kind kind = Kind::Line;
        std::vector<Cell> cells;
        std::optional<PrintLanguage> language; // printed in that language only; in both when empty
    };
    struct Loaded;

    // Reads and checks a template file; `error` names the file and the fault.
    static Loaded load(const QString& path);
    // Parses template text; `sourceName` is used in error messages.
    static Loaded parse(const QString& text, const QString& sourceName);

    const QString& table() const { return m_table; }
    const std::vector<Element>& elements() const { return m_elements; }
    // Every field the template shows, in order of first appearance.
    QStringList fieldNames() const;
    // The fields the template shows that `record` lacks.
    QStringList missingFields(const QSqlRecord& record) const;
    // The page in `language` as HTML; every value from the record is escaped, so it prints literally.
    QString toHtml(const QSqlRecord& record, PrintLanguage language = PrintLanguage::English) const;

private:
    QString m_table;
    std::vector<Element> m_elements;
};

struct ReportTemplate::Loaded {
    std::optional<ReportTemplate> report;
    QString error;
};

} // namespace quorvel
