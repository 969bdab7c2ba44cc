#pragma once

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

namespace quorvel::test {

// The letter after a lone "&" in a caption, lower-cased; nothing when the caption has none.
inline QChar accessKey(const QString& caption) {
    static const QRegularExpression mnemonic(QStringLiteral("(?<!&)&([^&\\s])"));
    const auto match = mnemonic.match(caption);
    return match.hasMatch() ? match.captured(1).at(0).toLower() : QChar();
}

// The caption a control shows with its access key: a button's, a label's or a frame's.
inline QString captionOf(const QWidget* control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        return label->text();
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(control)) {
        return box->title();
    }
    return {};
}

// Captions whose access keys are given with the program's design; every other caption is ours and
// may take only a letter nothing else in reach uses.
inline const QStringList& givenCaptions() {
    static const QStringList captions = {
        QStringLiteral("&Calculate"),
        QStringLiteral("&Cancel"),
        QStringLiteral("&English print"),
        QStringLiteral("&Afrikaans print"),
        QStringLiteral("&Employer"),
        QStringLiteral("E&mployee"),
        QStringLiteral("E&mployer"),
        QStringLiteral("Emp&loyer"),
        QStringLiteral("Emplo&yee"),
        QStringLiteral("&Furnished"),
        QStringLiteral("&Unfurnished"),
        QStringLiteral("&Self"),
        QStringLiteral("&OK"),
        QStringLiteral("O&K"),
        QStringLiteral("&Print"),
        QStringLiteral("P&rint directly to printer"),
        QStringLiteral("&View/Export report"),
        QStringLiteral("&Settings"),
        QStringLiteral("&R/A Explained"),
        QStringLiteral("&No"),
        QStringLiteral("&Yes"),
    };
    return captions;
}

} // namespace quorvel::test
