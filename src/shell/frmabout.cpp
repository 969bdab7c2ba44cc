/*
 * Builds the About box from bold labels, a check box and an OK button. The check box changes only
 * a copy of the preference held in the box, and that copy is written back when the box closes or
 * is destroyed. OK, and Enter anywhere in the box, go through the same click to close the hosting
 * window.
 */
#include "shell/frmabout.h"

#include "services/preferences.h"
#include "widgets/hostwindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {
namespace {

// The parent owns the label. Text wraps to the width of the box, and it can be selected with the
// mouse so that contact details can be copied.
QLabel* boldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The minor number is padded to two digits and the revision to three, so 12, 3 and 45 give
// "Version: 12.03.045". The widths are minimums: a minor number of 123 is printed in full.
QString versionLine(int major, int minor, int revision) {
    return QStringLiteral("Version: %1.%2.%3")
        .arg(major)
        .arg(minor, 2, 10, QLatin1Char('0'))
        .arg(revision, 3, 10, QLatin1Char('0'));
}

frmAbout::frmAbout(Preferences& preferences, QWidget* parent)
    : QWidget(parent)
    , m_preferences(preferences)
    , m_viewAbout(preferences.viewAbout()) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Quorvel 2008..."));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QGroupBox(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->addWidget(
        boldLabel(QStringLiteral("Quorvel 2008 payroll and income tax calculator by Quorvel Software"), top));
    auto* version = boldLabel(versionLine(QV_VERSION_MAJOR, QV_VERSION_MINOR, QV_VERSION_PATCH), top);
    version->setObjectName(QStringLiteral("Label1_3"));
    topLayout->addWidget(version);
    topLayout->addWidget(boldLabel(QStringLiteral("For the 2008 tax year: 1 March 2007 to 29 February 2008"), top));
    layout->addWidget(top);

    auto* contacts = new QHBoxLayout;
    auto* postal = boldLabel(QStringLiteral("Quorvel Software\nPO Box 1008\nPretoria 0001\nSouth Africa"), this);
    postal->setObjectName(QStringLiteral("lblPostal"));
    auto* phones = boldLabel(QStringLiteral("Tel: 012 000 2008\nFax: 012 000 2009\nCell: 082 000 2008\n"
                                            "E-mail: support@quorvel.example"),
                             this);
    phones->setObjectName(QStringLiteral("lblContact"));
    contacts->addWidget(postal);
    contacts->addWidget(phones);
    layout->addLayout(contacts);

    auto* warning = new QGroupBox(QStringLiteral("Warning"), this);
    auto* warningLayout = new QVBoxLayout(warning);
    warningLayout->addWidget(
        boldLabel(QStringLiteral("This program is protected by copyright law. Unauthorised reproduction or "
                                 "distribution of this program, or any part of it, may result in "
                                 "prosecution."),
                  warning));
    layout->addWidget(warning);

    m_check = new QCheckBox(QStringLiteral("Do not display this message again on start up"), this);
    m_check->setObjectName(QStringLiteral("Check1"));
    m_check->setChecked(!m_viewAbout);
    // The box asks the opposite of what is stored: a tick means that the About box is not to be
    // shown. Nothing reaches the preferences here; storeViewAbout writes the last state.
    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) { m_viewAbout = !checked; });
    layout->addWidget(m_check);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    m_ok = ok;
    ok->setObjectName(QStringLiteral("Command1"));
    // Only a QDialog presses its default button on Enter by itself. This is a plain widget, so
    // keyPressEvent does that part.
    ok->setDefault(true);
    // The box takes the keys on its OK; Tab reaches the check box.
    setFocusProxy(ok);
    connect(ok, &QPushButton::clicked, this, [this] { closeHostWindow(this); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The size is fixed at 331 by 313 or more: a larger font raises the size hint, and the box
    // grows with it in either direction.
    setFixedSize(sizeHint().expandedTo(QSize(331, 313)));
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // As in a dialog: Enter presses OK wherever the focus is in the box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A click, not a direct close, so that the keyboard follows the same path as the mouse.
        m_ok->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A box deleted while still open gets no close event, so the choice is stored here too. After an
// ordinary close this writes the same value a second time. The preferences must therefore outlive
// the box.
frmAbout::~frmAbout() {
    storeViewAbout();
}

void frmAbout::closeEvent(QCloseEvent* event) {
    storeViewAbout();
    QWidget::closeEvent(event);
}

void frmAbout::storeViewAbout() {
    m_preferences.setViewAbout(m_viewAbout);
}

} // namespace quorvel
