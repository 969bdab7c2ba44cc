/*
 * Builds the print overlay, reports the user's choices through getters and signals, and moves the
 * keyboard focus in and out as the frame opens and closes. showOver() remembers which widget of
 * the parent had the focus, and putAway() hands the focus back before hiding. The two print
 * buttons only emit printRequested(), so the receiver has to call putAway(); Cancel and Escape
 * close the frame themselves.
 */
#include "windows/common/printframe.h"

#include "widgets/calculatorwindow.h"

#include "services/printworking.h"
#include "widgets/textfield.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvel {
namespace {

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter typed in the
    // name field could then click it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

PrintFrame::PrintFrame(const QString& nameLabel, bool languageChoice, QWidget* parent, const QString& nameFieldName)
    : QFrame(parent) {
    setObjectName(QStringLiteral("fraPrint"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    // A child widget lets its parent show through by default; the fill hides the calculator's
    // fields beneath, in the Window colour set below.
    setAutoFillBackground(true);
    QPalette cyan = palette();
    cyan.setColor(QPalette::Window, Qt::cyan);
    setPalette(cyan);

    auto* layout = new QVBoxLayout(this);

    if (languageChoice) {
        auto* languages = new QHBoxLayout;
        m_english = new QRadioButton(QStringLiteral("&English print"), this);
        m_english->setObjectName(QStringLiteral("Option1"));
        m_english->setChecked(true);
        m_afrikaans = new QRadioButton(QStringLiteral("&Afrikaans print"), this);
        m_afrikaans->setObjectName(QStringLiteral("Option2"));
        languages->addWidget(m_english);
        languages->addWidget(m_afrikaans);
        layout->addLayout(languages);
    }

    auto* nameRow = new QGridLayout;
    auto* label = new QLabel(nameLabel, this);
    auto* note = new QLabel(QStringLiteral("(max.50 chrs.)"), this);
    m_name = new TextField(this);
    m_name->setObjectName(nameFieldName);
    m_name->setMaxLength(maxNameLength);
    // The frame must fit over the narrowest calculator; the name scrolls within the field.
    m_name->setMinimumWidth(120);
    label->setBuddy(m_name);
    nameRow->addWidget(label, 0, 0);
    nameRow->addWidget(note, 0, 1);
    nameRow->addWidget(m_name, 1, 0, 1, 2);
    layout->addLayout(nameRow);

    m_working = new QCheckBox(includeWorkingCaption(), this);
    m_working->setObjectName(QStringLiteral("chkWorking"));
    m_working->setToolTip(QStringLiteral("End the printout with the steps Explain shows"));
    layout->addWidget(m_working);
    m_everyStep = new QCheckBox(everyStepCaption(), this);
    m_everyStep->setObjectName(QStringLiteral("chkEveryStep"));
    m_everyStep->setToolTip(QStringLiteral("Print every step of the calculation with its exact figures"));
    // Set by hand to match the unticked box above, because toggled fires only when that box
    // changes.
    m_everyStep->setEnabled(false);
    connect(m_working, &QCheckBox::toggled, m_everyStep, &QWidget::setEnabled);
    layout->addWidget(m_everyStep);

    auto* buttons = new QGridLayout;
    QPushButton* toPrinter = makeButton(this, QStringLiteral("cmdPD"), QStringLiteral("P&rint directly to printer"));
    QPushButton* toPreview = makeButton(this, QStringLiteral("cmdVR"), QStringLiteral("&View/Export report"));
    QPushButton* cancelButton = makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"));
    buttons->addWidget(toPrinter, 0, 0);
    buttons->addWidget(toPreview, 0, 1);
    buttons->addWidget(cancelButton, 1, 1);
    layout->addLayout(buttons);

    connect(toPrinter, &QPushButton::clicked, this, [this] { Q_EMIT printRequested(1); });
    connect(toPreview, &QPushButton::clicked, this, [this] { Q_EMIT printRequested(0); });
    connect(cancelButton, &QPushButton::clicked, this, &PrintFrame::cancel);
    connect(m_name, &QLineEdit::textChanged, this, &PrintFrame::nameChanged);

    // An explicit hide keeps the frame out of sight when the parent window is shown, which would
    // otherwise show its children too.
    hide();
}

QString PrintFrame::name() const {
    return m_name->text();
}

PrintLanguage PrintFrame::language() const {
    // The radio buttons are null when no language choice was offered; that case reads as English.
    return (m_afrikaans != nullptr && m_afrikaans->isChecked()) ? PrintLanguage::Afrikaans : PrintLanguage::English;
}

bool PrintFrame::includeWorking() const {
    return m_working->isChecked();
}

// Unticking m_working disables the other box but leaves its tick, so this answer has a meaning
// only while includeWorking() is true.
TraceView PrintFrame::workingView() const {
    return m_everyStep->isChecked() ? TraceView::Detail : TraceView::Working;
}

void PrintFrame::showOver() {
    QWidget* focused = QApplication::focusWidget();
    // Only a widget of the parent outside this frame is remembered. A second call while the frame
    // itself has the focus keeps the earlier target, not a field that will be hidden with the
    // frame.
    if (focused != nullptr && !isAncestorOf(focused) && parentWidget() != nullptr &&
        parentWidget()->isAncestorOf(focused)) {
        m_focusBefore = focused;
    }
    adjustSize();
    if (const QWidget* host = parentWidget()) {
        const QSize wanted = sizeHint().expandedTo(minimumSizeHint());
        // The width gives way to the parent, less 8 pixels, but not below the minimum hint. With
        // 400 wanted in a parent 300 wide, the result is 292; a minimum hint of 310 would win over
        // that, and the frame would overhang by 5 pixels on either side.
        const QSize size(std::max(minimumSizeHint().width(), std::min(wanted.width(), host->width() - 8)),
                         wanted.height());
        resize(size);
        move((host->width() - size.width()) / 2, (host->height() - size.height()) / 2);
    }
    show();
    raise();
    m_name->setFocus(Qt::OtherFocusReason);
    // The next name is typed over the last one, not appended to it.
    m_name->selectAll();
    Q_EMIT opened();
}

void PrintFrame::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PrintFrame::putAway() {
    // Hiding the frame while it holds the focus would pass the focus down the main window's chain,
    // into whichever child window comes next, and that one would become the active window.
    QWidget* focused = QApplication::focusWidget();
    QWidget* host = parentWidget();
    // The focus is moved only when it is nowhere or within this frame; a widget elsewhere that has
    // taken it meanwhile keeps it.
    if (host != nullptr && (focused == nullptr || focused == this || isAncestorOf(focused))) {
        QWidget* target = m_focusBefore;
        // The QPointer reads null once the remembered widget has been destroyed. A disabled or
        // hidden widget is no use as a target either, so the parent itself takes the focus.
        if (target == nullptr || !target->isEnabled() || !target->isVisibleTo(host)) {
            target = host;
        }
        target->setFocus(Qt::OtherFocusReason);
    }
    hide();
    Q_EMIT closed();
}

void PrintFrame::cancel() {
    // Listeners therefore receive closed() before cancelled().
    putAway();
    Q_EMIT cancelled();
}

} // namespace quorvel
