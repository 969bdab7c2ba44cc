#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvel {

// Every "save as" file dialog of the program goes through this, so tests can answer it.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // Modal; returns the chosen path, or an empty text when the user cancelled. `filters` are
    // dialog filters such as "PDF document (*.pdf)"; `chosenFilter`, when given, receives the one picked.
    virtual QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                 const QStringList& filters, QString* chosenFilter = nullptr) = 0;
};

class DialogFileChooser final : public FileChooser {
public:
    QString saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                         const QStringList& filters, QString* chosenFilter = nullptr) override;
};

} // namespace quorvel
