/*
 * Reads a line-based template into a table name and a list of elements, and lays those out as HTML
 * for one record. load reads the file and hands its text to parse, which stops at the first fault
 * and returns no partial template. toHtml then picks the entries of one language, finds the widest
 * row among them and joins neighbouring rows into tables. Cells turn into text through cellText
 * and into markup through escapedCell, so a new kind of entry should take the same path. Callers
 * ask missingFields first, since toHtml prints an absent field as blank without complaint.
 */
#include "services/reporttemplate.h"

#include "calc/rounding.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlField>
#include <QVariant>

#include <algorithm>
#include <array>
#include <utility>

namespace quorvel {
namespace {

// Pairs the prefix written before the colon in a cell with its format.
struct FormatName {
    const char* name;
    ReportTemplate::Format format;
};

// Literal has no entry because it is what a cell becomes when it has no prefix at all.
constexpr std::array formatNames{
    FormatName{"text", ReportTemplate::Format::Text}, FormatName{"amount", ReportTemplate::Format::Amount},
    FormatName{"rand", ReportTemplate::Format::Rand}, FormatName{"count", ReportTemplate::Format::Count},
    FormatName{"rate", ReportTemplate::Format::Rate}, FormatName{"age", ReportTemplate::Format::Age},
};

struct KindName {
    const char* name;
    ReportTemplate::Kind kind;
};

// "table" is not listed: parse handles it before it searches here, as it makes no element.
constexpr std::array kindNames{
    KindName{"title", ReportTemplate::Kind::Title}, KindName{"heading", ReportTemplate::Kind::Heading},
    KindName{"line", ReportTemplate::Kind::Line},   KindName{"header", ReportTemplate::Kind::Header},
    KindName{"row", ReportTemplate::Kind::Row},
};

// Holds either a cell or the reason there is none; parse adds the file name and line number to
// that reason.
struct CellParse {
    std::optional<ReportTemplate::Cell> cell;
    QString error;
};

// Sorts a trimmed cell by its shape. "@TPName" becomes the text of field TPName, "amount:SalNum"
// becomes an Amount of field SalNum, and what fits neither shape is literal. Lower-case letters, a
// colon and a name without blanks count as a format, so "total:Sum" is refused as an unknown
// format while "total: Sum" prints as it stands.
CellParse parseCell(const QString& source) {
    static const QRegularExpression fieldName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression formatted(QStringLiteral("^([a-z]+):([A-Za-z_][A-Za-z0-9_]*)$"));
    if (source.startsWith(QLatin1Char('@'))) {
        const QString name = source.mid(1);
        if (!fieldName.match(name).hasMatch()) {
            return {std::nullopt, QStringLiteral("\"%1\" is not a field name").arg(name)};
        }
        return {ReportTemplate::Cell{ReportTemplate::Format::Text, name}, QString()};
    }
    // The pattern must cover the whole cell, so a caption such as "Name :" does not match and
    // stays literal.
    const QRegularExpressionMatch match = formatted.match(source);
    if (!match.hasMatch()) {
        return {ReportTemplate::Cell{ReportTemplate::Format::Literal, source}, QString()};
    }
    const QString format = match.captured(1);
    const auto known = std::find_if(formatNames.begin(), formatNames.end(),
                                    [&format](const FormatName& f) { return format == QLatin1String(f.name); });
    if (known == formatNames.end()) {
        return {std::nullopt, QStringLiteral("\"%1\" is not a known format").arg(format)};
    }
    return {ReportTemplate::Cell{known->format, match.captured(2)}, QString()};
}

// Tells which formats try to read the field as a number before they print it.
bool isNumericFormat(ReportTemplate::Format format) {
    return format != ReportTemplate::Format::Literal && format != ReportTemplate::Format::Text;
}

// The second argument of formatAmount is the number of decimals. With 1234.56, Amount gives "1
// 234.56" and Rand "1 235"; Age passes false to leave out the grouping.
QString formattedNumber(double value, ReportTemplate::Format format) {
    switch (format) {
    case ReportTemplate::Format::Amount:
        return QString::fromStdString(formatAmount(value, 2));
    case ReportTemplate::Format::Rand:
    case ReportTemplate::Format::Count:
        return QString::fromStdString(formatAmount(value, 0));
    case ReportTemplate::Format::Rate:
        return QString::fromStdString(formatAmount(value, 1));
    case ReportTemplate::Format::Age:
        return QString::fromStdString(formatAmount(value, 0, false));
    case ReportTemplate::Format::Literal:
    case ReportTemplate::Format::Text:
        break;
    }
    // Reached for Literal and Text alone, which cellText does not send here.
    return QString::number(value);
}

// The plain text of a cell for this record, before any escaping.
QString cellText(const ReportTemplate::Cell& cell, const QSqlRecord& record) {
    if (cell.format == ReportTemplate::Format::Literal) {
        return cell.text;
    }
    // A null value prints as empty text, not as 0.
    const QVariant value = record.value(cell.text);
    if (value.isNull()) {
        return QString();
    }
    // A value that is no number falls through to its own text, so "n/a" in an amount cell prints
    // as "n/a" and an empty string stays empty.
    if (isNumericFormat(cell.format)) {
        bool isNumber = false;
        const double number = value.toDouble(&isNumber);
        if (isNumber) {
            return formattedNumber(number, cell.format);
        }
    }
    return value.toString();
}

QString escapedCell(const QString& text) {
    const QString escaped = text.toHtmlEscaped();
    // A non-breaking space stands in for empty text, so that an empty cell or paragraph keeps its
    // height and the lines below do not move up.
    return escaped.isEmpty() ? QStringLiteral("&#160;") : escaped;
}

// Leading blanks such as those of " For : " would otherwise vanish from the page.
const QString keepBlanks = QStringLiteral("white-space: pre-wrap;");

// Looks at the first cell, so the row must have one; parse guarantees that by refusing rows of
// fewer than two cells. A literal label never blanks its row, even when it is empty, so "row = |
// amount:SalNum" still prints its amount.
bool rowPrintsBlank(const ReportTemplate::Element& row, const QSqlRecord& record) {
    const ReportTemplate::Cell& label = row.cells.front();
    return label.format != ReportTemplate::Format::Literal && cellText(label, record).trimmed().isEmpty();
}

// Every table of a page has the same columns: the label takes what the others leave, each
// currency sign column a narrow strip and each amount column a fixed share.
constexpr int signColumnPercent = 3;
// Width goes by position and not by content: odd columns are sign columns, even ones after the
// label are amount columns.
constexpr int amountColumnPercent = 22;

// With three columns the others take 3 + 22 = 25, which leaves 75 for the label; with five they
// take 50 and leave 50. At nine columns the others already fill 100, so the label is held at its
// minimum of 10. The call to itself goes one level deep, since the loop starts at column 1.
int columnPercent(std::size_t column, std::size_t columns) {
    if (column == 0) {
        int others = 0;
        for (std::size_t i = 1; i < columns; ++i) {
            others += columnPercent(i, columns);
        }
        return std::max(10, 100 - others);
    }
    return column % 2 == 1 ? signColumnPercent : amountColumnPercent;
}

// Writes as many cells as the widest row of the page has, filling a shorter row with empty ones,
// so that the columns of separate tables line up.
QString tableRowHtml(const ReportTemplate::Element& row, const QSqlRecord& record, std::size_t columns) {
    const bool blank = row.kind == ReportTemplate::Kind::Row && rowPrintsBlank(row, record);
    const bool bold = row.kind == ReportTemplate::Kind::Header;
    QString html = QStringLiteral("<tr>");
    for (std::size_t i = 0; i < columns; ++i) {
        // The length is tested before the cell is read, and a blank row skips its values too, so
        // no amount is left standing without a label.
        const QString text = (blank || i >= row.cells.size()) ? QString() : cellText(row.cells[i], record);
        QString content = escapedCell(text);
        if (bold) {
            content = QStringLiteral("<b>%1</b>").arg(content);
        }
        const QString align = i == 0 ? QStringLiteral("left") : QStringLiteral("right");
        // All four texts go in with a single arg call. Chained calls would take a "%1" inside a
        // record's value for a placeholder.
        html += QStringLiteral("<td width=\"%1%\" align=\"%2\" style=\"%3\">%4</td>")
                    .arg(QString::number(columnPercent(i, columns)), align, keepBlanks, content);
    }
    return html + QStringLiteral("</tr>");
}

// Captions and rows share a table, so a header does not break the run of rows around it.
bool isTableRow(const ReportTemplate::Element& element) {
    return element.kind == ReportTemplate::Kind::Row || element.kind == ReportTemplate::Kind::Header;
}

struct LanguageName {
    const char* code;
    PrintLanguage language;
};

// Codes are compared exactly, so "[AF]" is refused as an unknown language.
constexpr std::array languageNames{
    LanguageName{"en", PrintLanguage::English},
    LanguageName{"af", PrintLanguage::Afrikaans},
};

} // namespace

ReportTemplate::Loaded ReportTemplate::load(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // Tested apart from opening, so that a missing file gets a plainer message than one that
    // cannot be read.
    if (!file.exists()) {
        return {std::nullopt, QStringLiteral("The report template \"%1\" cannot be found.").arg(shown)};
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {std::nullopt,
                QStringLiteral("The report template \"%1\" cannot be read (%2).").arg(shown, file.errorString())};
    }
    return parse(QString::fromUtf8(file.readAll()), shown);
}

ReportTemplate::Loaded ReportTemplate::parse(const QString& text, const QString& sourceName) {
    // Builds the failed result for a line; lines are counted from 1, and comments and empty lines
    // count too, so the number matches a text editor.
    const auto fault = [&sourceName](int lineNumber, const QString& problem) {
        return Loaded{std::nullopt, QStringLiteral("The report template \"%1\" is damaged: line %2: %3.")
                                        .arg(sourceName)
                                        .arg(lineNumber)
                                        .arg(problem)};
    };
    ReportTemplate result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        const QString line = lines[index].trimmed();
        // A "#" starts a comment only at the beginning of a line; further on it is part of the
        // text.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        // The first "=" divides the line, so a value may hold more of them: "line = a = b" prints
        // "a = b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            return fault(lineNumber, QStringLiteral("\"=\" is missing"));
        }
        // "header [af]": an entry of one language.
        static const QRegularExpression keyPattern(QStringLiteral(R"(^(\w+)\s*(?:\[\s*([^\]]*?)\s*\])?$)"));
        const QRegularExpressionMatch keyParts = keyPattern.match(line.left(equals).trimmed());
        // A key that does not fit the pattern is kept whole, so that the message about an unknown
        // entry can quote it.
        const QString key = keyParts.hasMatch() ? keyParts.captured(1) : line.left(equals).trimmed();
        // Goes by the position of the capture, not its text: "header []" has an empty code at a
        // real position and is refused as an unknown language, while "header" has none and prints
        // in both.
        const bool languageGiven = keyParts.capturedStart(2) >= 0;
        const QString languageCode = keyParts.captured(2);
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("table")) {
            if (languageGiven) {
                return fault(lineNumber, QStringLiteral("the table is the same in every language"));
            }
            if (!result.m_table.isEmpty()) {
                return fault(lineNumber, QStringLiteral("a second table"));
            }
            if (value.isEmpty()) {
                return fault(lineNumber, QStringLiteral("the table has no name"));
            }
            result.m_table = value;
            continue;
        }
        const auto kind = std::find_if(kindNames.begin(), kindNames.end(),
                                       [&key](const KindName& k) { return key == QLatin1String(k.name); });
        if (kind == kindNames.end()) {
            return fault(lineNumber, QStringLiteral("\"%1\" is not a known entry").arg(key));
        }
        Element element{kind->kind, {}, std::nullopt};
        if (languageGiven) {
            const auto language =
                std::find_if(languageNames.begin(), languageNames.end(),
                             [&languageCode](const LanguageName& l) { return languageCode == QLatin1String(l.code); });
            if (language == languageNames.end()) {
                return fault(lineNumber, QStringLiteral("\"%1\" is not a known language").arg(languageCode));
            }
            element.language = language->language;
        }
        // Splitting empty text would give one empty cell; this gives none. "line =" is therefore
        // valid and prints as an empty paragraph, which can serve as a spacer.
        const QStringList cellSources = value.isEmpty() ? QStringList() : value.split(QLatin1Char('|'));
        for (const QString& cellSource : cellSources) {
            CellParse cell = parseCell(cellSource.trimmed());
            if (!cell.cell) {
                return fault(lineNumber, cell.error);
            }
            element.cells.push_back(std::move(*cell.cell));
        }
        // rowPrintsBlank depends on this rule when it takes the first cell.
        if (element.kind == Kind::Row && element.cells.size() < 2) {
            return fault(lineNumber, QStringLiteral("a row needs a label and at least one value"));
        }
        result.m_elements.push_back(std::move(element));
    }
    // Checked after the last line because the table entry may stand anywhere in the file.
    if (result.m_table.isEmpty()) {
        return Loaded{std::nullopt,
                      QStringLiteral("The report template \"%1\" is damaged: it names no table.").arg(sourceName)};
    }
    return Loaded{std::move(result), QString()};
}

QStringList ReportTemplate::fieldNames() const {
    QStringList names;
    for (const Element& element : m_elements) {
        for (const Cell& cell : element.cells) {
            // A literal cell holds printed text in the same member, so it must not be taken for a
            // field name.
            if (cell.format != Format::Literal && !names.contains(cell.text)) {
                names.append(cell.text);
            }
        }
    }
    return names;
}

// Entries of all languages count, so a field shown only in an "[af]" line must exist for an
// English page as well.
QStringList ReportTemplate::missingFields(const QSqlRecord& record) const {
    QStringList missing;
    for (const QString& name : fieldNames()) {
        if (!record.contains(name)) {
            missing.append(name);
        }
    }
    return missing;
}

QString ReportTemplate::toHtml(const QSqlRecord& record, PrintLanguage language) const {
    // Points into m_elements, which does not change during this call, and so avoids copying the
    // cells.
    std::vector<const Element*> printed;
    for (const Element& element : m_elements) {
        if (!element.language || *element.language == language) {
            printed.push_back(&element);
        }
    }
    // Counted over the printed entries alone, so a wide row of the other language does not narrow
    // the label column of this page.
    std::size_t columns = 0;
    for (const Element* element : printed) {
        if (isTableRow(*element)) {
            columns = std::max(columns, element->cells.size());
        }
    }

    QString html = QStringLiteral("<html><body style=\"font-family: sans-serif; font-size: 11pt;\">");
    std::size_t index = 0;
    while (index < printed.size()) {
        const Element& element = *printed[index];
        if (isTableRow(element)) {
            html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
            // Takes in the whole run of neighbouring rows and moves the index past it, which is
            // why the outer loop continues without its own step.
            for (; index < printed.size() && isTableRow(*printed[index]); ++index) {
                html += tableRowHtml(*printed[index], record, columns);
            }
            html += QStringLiteral("</table>");
            continue;
        }
        QStringList texts;
        for (const Cell& cell : element.cells) {
            texts.append(cellText(cell, record));
        }
        const QString text = texts.join(QLatin1Char(' '));
        switch (element.kind) {
        case Kind::Title:
            html += QStringLiteral("<h2 align=\"center\" style=\"%1\">%2</h2>").arg(keepBlanks, escapedCell(text));
            break;
        case Kind::Heading:
            html += QStringLiteral("<h3 style=\"%1\">%2</h3>").arg(keepBlanks, escapedCell(text));
            break;
        case Kind::Line:
        // The table branch has already taken headers and rows; they are named here so that the
        // switch covers each kind.
        case Kind::Header:
        case Kind::Row:
            html += QStringLiteral("<p style=\"%1\">%2</p>").arg(keepBlanks, escapedCell(text));
            break;
        }
        ++index;
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace quorvel
