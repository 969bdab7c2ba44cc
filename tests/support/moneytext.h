#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace quorvel::test {

// Every figure a text writes as money ("16 756.30"), in its order.
inline QStringList amountsIn(const QString& text) {
    static const QRegularExpression money(QStringLiteral("(?<![\\d.])-?\\d{1,3}(?: \\d{3})*\\.\\d{2}(?!\\d)"));
    QStringList amounts;
    auto found = money.globalMatch(text);
    while (found.hasNext()) {
        amounts << found.next().captured(0);
    }
    return amounts;
}

} // namespace quorvel::test
