#include "services/stafflistmodel.h"

#include "calc/rounding.h"

#include "batch/numbertext.h"
#include "calc/taxyear.h"

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace quorvel {
namespace {

// Larger than any list a payroll keeps; a file beyond it is not a staff list.
constexpr qint64 largestFile = qint64{256} << 20;

const QColor refusedColour(255, 221, 221);
const QColor defaultColour(128, 128, 128);

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.trimmed().toUtf8().toStdString();
}

QString writeFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return path + QStringLiteral(": ") + file.errorString();
    }
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return path + QStringLiteral(": ") + file.errorString();
    }
    return {};
}

} // namespace

QString refusalText(const batch::RowError& error) {
    return fromUtf8(error.field.empty() ? error.message : error.field + ": " + error.message);
}

QString moneyText(std::int64_t cents) {
    QString text = fromUtf8(batch::centsText(cents));
    // Thousands apart by a space, as the calculators' result fields show them.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const qsizetype first = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    for (qsizetype at = point - 3; at > first; at -= 3) {
        text.insert(at, QLatin1Char(' '));
    }
    return text;
}

StaffListModel::StaffListModel(batch::CalcSpec calculator, QObject* parent)
    : QAbstractTableModel(parent)
    , m_list(std::move(calculator)) {}

void StaffListModel::reset(batch::CalcSpec calculator) {
    beginResetModel();
    m_list = batch::StaffList(std::move(calculator));
    m_path.clear();
    endResetModel();
    setModified(false);
}

QString StaffListModel::load(const QString& path, batch::CalcSpec calculator) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return path + QStringLiteral(": ") + file.errorString();
    }
    if (file.size() > largestFile) {
        return path + QStringLiteral(": too large for a staff list");
    }
    const QByteArray bytes = file.readAll();
    batch::StaffList loaded(std::move(calculator));
    if (const auto error = loaded.loadCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                          path.toUtf8().toStdString())) {
        return fromUtf8(error->message);
    }
    beginResetModel();
    m_list = std::move(loaded);
    m_path = path;
    endResetModel();
    setModified(false);
    return {};
}

QString StaffListModel::saveInputs(const QString& path) {
    QString error = writeFile(path, m_list.inputsCsv());
    if (error.isEmpty()) {
        m_path = path;
        setModified(false);
    }
    return error;
}

QString StaffListModel::exportResults(const QString& path) const {
    return writeFile(path, m_list.resultsCsv());
}

int StaffListModel::outputColumn(std::size_t output) const {
    return 1 + static_cast<int>(m_list.calculator().inputs.size() + output);
}

int StaffListModel::reasonColumn() const {
    return outputColumn(m_list.calculator().outputs.size());
}

int StaffListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.size());
}

int StaffListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : reasonColumn() + 1;
}

QVariant StaffListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const batch::StaffRow& row = m_list.rows()[static_cast<std::size_t>(index.row())];
    const batch::CalcSpec& calc = m_list.calculator();
    const int column = index.column();
    if (role == Qt::BackgroundRole) {
        return row.figures.error ? QVariant(QBrush(refusedColour)) : QVariant();
    }
    if (role == Qt::ToolTipRole) {
        return row.figures.error ? QVariant(refusalText(*row.figures.error)) : QVariant();
    }
    if (column == nameColumn()) {
        return role == Qt::DisplayRole || role == Qt::EditRole || role == sortRole ? QVariant(fromUtf8(row.name))
                                                                                   : QVariant();
    }
    if (column < outputColumn(0)) {
        const auto input = static_cast<std::size_t>(column - 1);
        const std::string& text = row.texts[input];
        switch (role) {
        case Qt::EditRole:
            return fromUtf8(text);
        case Qt::DisplayRole:
            return fromUtf8(text.empty() ? calc.inputs[input].defaultText : text);
        case Qt::ForegroundRole:
            // An empty cell shows the default it takes, greyed.
            return text.empty() ? QVariant(QBrush(defaultColour)) : QVariant();
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case sortRole: {
            // Read straight from the held text: a sort asks for it at every comparison.
            const std::string& shown = text.empty() ? calc.inputs[input].defaultText : text;
            if (calc.inputs[input].kind == batch::InputKind::Date) {
                // Day numbers, so dates sort by month and year rather than by their first digits.
                const std::optional<int> day = parseDayNumber(shown);
                return day ? QVariant(*day) : QVariant(fromUtf8(shown));
            }
            const std::optional<double> number = batch::parseNumber(shown);
            return number ? QVariant(*number) : QVariant(fromUtf8(shown));
        }
        default:
            return {};
        }
    }
    if (column < reasonColumn()) {
        if (row.figures.error) {
            return {};
        }
        const double value = row.figures.values[static_cast<std::size_t>(column - outputColumn(0))];
        switch (role) {
        case Qt::DisplayRole:
            return moneyText(shownCents(value));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        case sortRole:
            return value;
        default:
            return {};
        }
    }
    if (role == Qt::DisplayRole || role == sortRole) {
        return row.figures.error ? refusalText(*row.figures.error) : QString();
    }
    return {};
}

QVariant StaffListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // The row header stays in view while the figures scroll, so it names the employee too.
        const auto row = static_cast<std::size_t>(section);
        const QString name = row < m_list.size() ? QString::fromStdString(m_list.rows()[row].name) : QString();
        return name.isEmpty() ? QString::number(section + 1) : QStringLiteral("%1  %2").arg(section + 1).arg(name);
    }
    const batch::CalcSpec& calc = m_list.calculator();
    if (section == nameColumn()) {
        return QStringLiteral("name");
    }
    if (section < outputColumn(0)) {
        return fromUtf8(calc.inputs[static_cast<std::size_t>(section - 1)].name);
    }
    if (section < reasonColumn()) {
        return fromUtf8(calc.outputs[static_cast<std::size_t>(section - outputColumn(0))]);
    }
    return QStringLiteral("refused because");
}

Qt::ItemFlags StaffListModel::flags(const QModelIndex& index) const {
    const Qt::ItemFlags base = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() < outputColumn(0) ? base | Qt::ItemIsEditable : base;
}

bool StaffListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() >= outputColumn(0)) {
        return false;
    }
    const auto row = static_cast<std::size_t>(index.row());
    if (index.column() == nameColumn()) {
        m_list.setName(row, toUtf8(value.toString()));
        Q_EMIT headerDataChanged(Qt::Vertical, index.row(), index.row());
    } else {
        m_list.setText(row, static_cast<std::size_t>(index.column() - 1), toUtf8(value.toString()));
    }
    Q_EMIT dataChanged(this->index(index.row(), 0), this->index(index.row(), reasonColumn()));
    setModified(true);
    return true;
}

bool StaffListModel::insertRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1) {
        return false;
    }
    beginInsertRows(parent, row, row + count - 1);
    m_list.insertRows(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endInsertRows();
    setModified(true);
    return true;
}

bool StaffListModel::removeRows(int row, int count, const QModelIndex& parent) {
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) {
        return false;
    }
    beginRemoveRows(parent, row, row + count - 1);
    m_list.removeRows(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endRemoveRows();
    setModified(true);
    return true;
}

void StaffListModel::setModified(bool modified) {
    m_modified = modified;
    Q_EMIT changed();
}

} // namespace quorvel
