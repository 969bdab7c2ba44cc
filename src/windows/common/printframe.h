#pragma once

#include "calc/printrecord.h"
#include "calc/trace.h"

#include <QFrame>
#include <QPointer>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvel {

// The cyan frame a calculator shows over its fields to print: the name for the report, the
// language where offered, whether to end with the working, and the choice of printer or preview.
// Hidden until showOver(); the choices stay as the user left them while the window is open.
class PrintFrame final : public QFrame {
    Q_OBJECT
public:
    static constexpr int maxNameLength = 50;

    // `nameLabel` is the caption before "(max.50 chrs.)", such as "Employee name :";
    // `languageChoice` adds English and Afrikaans, offered by the period calculators.
    PrintFrame(const QString& nameLabel, bool languageChoice, QWidget* parent,
               const QString& nameFieldName = QStringLiteral("Text1"));

    QString name() const;
    PrintLanguage language() const;
    // Whether the printout ends with the steps of the last calculation.
    bool includeWorking() const;
    // The working, or with "Show every step" on, every step.
    TraceView workingView() const;
    QLineEdit* nameField() const { return m_name; }

    // Raises the frame, centres it over its parent, shows it and puts the focus in the name, selected.
    void showOver();
    // Hides the frame and gives the focus back to where it was before showOver(), or to the
    // window itself, so that it never wanders into another child window of the main window.
    void putAway();

Q_SIGNALS:
    // On every change of the name, as the window stores it.
    void nameChanged(const QString& name);
    // 1 "P&rint directly to printer", 0 "&View/Export report".
    void printRequested(int destination);
    // After the frame has hidden itself on Cancel.
    void cancelled();
    // After showOver() and after putAway(), whether by Cancel or by a print.
    void opened();
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cancel();

    QLineEdit* m_name = nullptr;
    QRadioButton* m_english = nullptr;
    QRadioButton* m_afrikaans = nullptr;
    QCheckBox* m_working = nullptr;
    QCheckBox* m_everyStep = nullptr;
    QPointer<QWidget> m_focusBefore;
};

} // namespace quorvel
