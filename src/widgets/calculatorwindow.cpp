#include "widgets/calculatorwindow.h"

#include "widgets/accesskeys.h"
#include "widgets/closekeys.h"
#include "widgets/hostwindow.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvel {
namespace {

// Beside the calculator, where it covers as little of it as the screen allows: narrowed to the room
// beside it rather than over its figures, though never below about forty characters a line.
void placeBesideCalculator(QWidget* panel, const QWidget* text) {
    QWidget* calculator = panel->parentWidget();
    const QRect frame = hostFrameOnScreen(calculator);
    QScreen* screen = calculator->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    const QSize size(std::min(520, available.width() / 2), std::min(std::max(frame.height(), 360), available.height()));
    const int narrowest = std::max(panel->minimumSizeHint().width(), text->fontMetrics().averageCharWidth() * 40);
    const QRect place = besideHostWindow(calculator, size, narrowest, available);
    // The place is for the frame, title bar included, as the calculator's own frame is measured: placed
    // as the window's inside, its title bar would stand above the calculator's, over the main menu.
    // Not yet shown, the panel has no frame of its own; the main window's is what it will get.
    const QWidget* main = calculator->window();
    const QSize decoration = main->frameGeometry().size() - main->geometry().size();
    panel->resize(place.size() - decoration);
    panel->move(place.topLeft());
}

QString nothingCalculatedYet(PrintLanguage language) {
    return language == PrintLanguage::Afrikaans
               ? QStringLiteral("Nog niks is bereken nie: druk Calculate en dan Explain.")
               : QStringLiteral("Nothing has been calculated yet: press Calculate, then Explain.");
}

} // namespace

CalculatorWindow::CalculatorWindow(QWidget* parent)
    : QWidget(parent) {
    AccessKeys::install();
}

CalculatorWindow::~CalculatorWindow() {
    // The window's own part is gone by now, but its fields still lose the focus while Qt takes
    // the widget down; their signals must not reach handlers of the destroyed window.
    for (QObject* child : findChildren<QObject*>()) {
        child->blockSignals(true);
    }
}

void CalculatorWindow::setDefaultButton(QAbstractButton* button) {
    if (auto* old = qobject_cast<QPushButton*>(m_defaultButton)) {
        old->setDefault(false);
    }
    m_defaultButton = button;
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        push->setDefault(true);
    }
}

void CalculatorWindow::showEvent(QShowEvent* event) {
    if (!m_opened) {
        m_opened = true;
        // The fields shown on opening; a frame's fields (print name, Setup) are not figures of the calculation.
        for (QLineEdit* field : findChildren<QLineEdit*>()) {
            if (field->window() == window() && field->isVisibleTo(this) && !field->isReadOnly()) {
                m_openingFigures.append({field, field->text()});
            }
        }
    }
    QWidget::showEvent(event);
}

bool CalculatorWindow::holdsFigures() const {
    return std::any_of(m_openingFigures.begin(), m_openingFigures.end(),
                       [](const auto& opening) { return opening.first && opening.first->text() != opening.second; });
}

void CalculatorWindow::setEscapeButton(QAbstractButton* button) {
    m_escapeButton = button;
}

void CalculatorWindow::addOverlay(QWidget* frame) {
    frame->installEventFilter(this);
}

bool CalculatorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        suspendKeysUnder(static_cast<QWidget*>(watched));
    } else if (event->type() == QEvent::Hide) {
        restoreSuspendedKeys();
    }
    return QWidget::eventFilter(watched, event);
}

void CalculatorWindow::suspendKeysUnder(const QWidget* frame) {
    restoreSuspendedKeys();
    QList<QKeySequence> frameKeys;
    for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>()) {
        if (!button->shortcut().isEmpty()) {
            frameKeys << button->shortcut();
        }
    }
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (!frame->isAncestorOf(button) && frameKeys.contains(button->shortcut())) {
            m_suspendedKeys.append({button, button->shortcut()});
            button->setShortcut(QKeySequence());
        }
    }
}

void CalculatorWindow::restoreSuspendedKeys() {
    for (const auto& [button, key] : std::as_const(m_suspendedKeys)) {
        if (button) {
            button->setShortcut(key);
        }
    }
    m_suspendedKeys.clear();
}

CalculatorWindow::CommandButtons CalculatorWindow::addCommandButtons(const std::function<void()>& calculate) {
    // Calculate comes first in the Tab order: Tab from the last field, then Enter, calculates.
    auto* calculateButton = new QPushButton(QStringLiteral("&Calculate"), this);
    calculateButton->setObjectName(QStringLiteral("cmdCalculate"));
    QPushButton* ok = okButton();
    auto* printButton = new QPushButton(QStringLiteral("&Print"), this);
    printButton->setObjectName(QStringLiteral("cmdPrint"));
    connect(calculateButton, &QPushButton::clicked, this, calculate);
    setDefaultButton(calculateButton);

    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(calculateButton);
    row->addWidget(printButton);
    row->addWidget(explainButton());
    return {ok, calculateButton, printButton, row};
}

QPushButton* CalculatorWindow::okButton() {
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("cmdOk"));
    // Closed only when chosen, by click or Alt+O: no run of Tab and Enter lands on it.
    ok->setFocusPolicy(Qt::ClickFocus);
    connect(ok, &QPushButton::clicked, this, [this] { closeHostWindow(this); });
    return ok;
}

QPushButton* CalculatorWindow::explainButton() {
    if (!m_explain) {
        m_explain = new QPushButton(QStringLiteral("E&xplain"), this);
        m_explain->setObjectName(QStringLiteral("cmdExplain"));
        m_explain->setToolTip(QStringLiteral("How the last calculation worked out each figure"));
        connect(m_explain, &QPushButton::clicked, this, &CalculatorWindow::showWorking);
    }
    return m_explain;
}

void CalculatorWindow::setWorking(Trace trace, std::function<void(Trace&)> again) {
    m_working = std::move(trace);
    m_workAgain = std::move(again);
    m_calculated = m_calculated || isVisible();
    refreshWorking();
}

void CalculatorWindow::setWorkingRefused(const std::string& refusal) {
    Trace trace;
    trace.note("Not calculated: " + refusal);
    // The refusals exist in English only; an Afrikaans printout says in its own words that they stopped it.
    setWorking(std::move(trace),
               [refusal](Trace& again) { again.note(again.say("Not calculated: ", "Nie bereken nie: ") + refusal); });
}

QString everyStepCaption() {
    return QStringLiteral("Show every step");
}

TraceView CalculatorWindow::workingView() const {
    return m_everyStep && m_everyStep->isChecked() ? TraceView::Detail : TraceView::Working;
}

Trace CalculatorWindow::workedIn(PrintLanguage language) const {
    if (language == m_working.language() || !m_explainsInAfrikaans || !m_workAgain) {
        return m_working;
    }
    Trace again(language);
    m_workAgain(again);
    return again;
}

QString CalculatorWindow::workingText() const {
    if (!m_calculated) {
        return nothingCalculatedYet(m_workingLanguage);
    }
    return QString::fromStdString(workedIn(m_workingLanguage).text(workingView()));
}

std::vector<TraceStep> CalculatorWindow::printedWorking(PrintLanguage language, TraceView view) const {
    if (!m_calculated) {
        return {TraceStep{nothingCalculatedYet(language).toStdString(), {}, 0.0, {}, {}}};
    }
    return workedIn(language).shown(view);
}

void CalculatorWindow::refreshWorking() {
    if (m_workingText) {
        m_workingText->setPlainText(QString::fromStdString(keepingFiguresWhole(workingText().toStdString())));
    }
}

void CalculatorWindow::showWorking() {
    if (!m_workingWindow) {
        // A tool window of its own, so the calculator keeps its size; it closes with the calculator.
        auto* panel = new QWidget(this, Qt::Tool);
        panel->setObjectName(QStringLiteral("frmWorking"));
        panel->setAttribute(Qt::WA_DeleteOnClose);
        panel->setWindowTitle(QStringLiteral("Working - ") + window()->windowTitle());
        // Made in the order Tab takes them.
        m_workingText = new QPlainTextEdit(panel);
        m_workingText->setObjectName(QStringLiteral("txtWorking"));
        m_workingText->setReadOnly(true);
        m_workingText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // No access key: the calculator's captions beside the panel hold most letters.
        m_everyStep = new QCheckBox(everyStepCaption(), panel);
        m_everyStep->setObjectName(QStringLiteral("chkEveryStep"));
        m_everyStep->setToolTip(QStringLiteral("Every step of the calculation with its exact figures"));
        connect(m_everyStep, &QCheckBox::toggled, this, &CalculatorWindow::refreshWorking);
        auto* choices = new QHBoxLayout;
        choices->addWidget(m_everyStep);
        choices->addStretch();
        if (m_explainsInAfrikaans) {
            // One Tab stop, the arrow keys between the two. Letters no caption of the panel or of a tax
            // calculator uses; the panel keeps its Alt keys to itself, so the menus' letters do not reach it.
            auto* english = new QRadioButton(QStringLiteral("Englis&h"), panel);
            english->setObjectName(QStringLiteral("optWorkingEnglish"));
            auto* afrikaans = new QRadioButton(QStringLiteral("A&frikaans"), panel);
            afrikaans->setObjectName(QStringLiteral("optWorkingAfrikaans"));
            afrikaans->setToolTip(QStringLiteral("The working in Afrikaans, as the Afrikaans printout gives it"));
            (m_workingLanguage == PrintLanguage::Afrikaans ? afrikaans : english)->setChecked(true);
            connect(afrikaans, &QRadioButton::toggled, this, [this](bool chosen) {
                m_workingLanguage = chosen ? PrintLanguage::Afrikaans : PrintLanguage::English;
                refreshWorking();
            });
            choices->addWidget(english);
            choices->addWidget(afrikaans);
        }
        auto* copy = new QPushButton(QStringLiteral("&Copy"), panel);
        copy->setObjectName(QStringLiteral("cmdCopyWorking"));
        connect(copy, &QPushButton::clicked, panel, [this] { QGuiApplication::clipboard()->setText(workingText()); });
        auto* close = new QPushButton(QStringLiteral("C&lose"), panel);
        close->setObjectName(QStringLiteral("cmdCloseWorking"));
        connect(close, &QPushButton::clicked, panel, &QWidget::close);
        // The commands on a row of their own, so a panel narrowed beside a wide calculator keeps them.
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(copy);
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(panel);
        layout->addWidget(m_workingText);
        layout->addLayout(choices);
        layout->addLayout(buttons);
        CloseKeys::install(panel);
        m_workingWindow = panel;
        placeBesideCalculator(panel, m_workingText);
    }
    refreshWorking();
    m_workingWindow->show();
    m_workingWindow->raise();
    m_workingWindow->activateWindow();
}

void CalculatorWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // A focused command button is pressed; a focused check box or option keeps its choice.
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        QAbstractButton* target = focused && isAncestorOf(focused) ? focused : m_defaultButton;
        if (target && target->isEnabled() && target->isVisibleTo(this)) {
            target->click();
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape && m_escapeButton && m_escapeButton->isEnabled() &&
        m_escapeButton->isVisibleTo(this)) {
        m_escapeButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvel
