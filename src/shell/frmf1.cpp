/*
 * Shows a short hint in a window that turns down every request to close until its OK button is
 * pressed or allowClose is called. The flag behind allowClose carries that permission to
 * closeEvent.
 */
#include "shell/frmf1.h"

#include "widgets/hostwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvel {

frmF1::frmF1(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("frmF1"));
    setWindowTitle(QStringLiteral("F1 for Help"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(this);
    text->setTextFormat(Qt::RichText);
    text->setText(
        QStringLiteral("Quorvel's Help is one of its most powerful features. You can press the F1 key at the top of "
                       "your keyboard anytime for on-screen HELP or click on the word <u>H</u>elp and Contents for "
                       "a full menu of all the Quorvel HELP options. "));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setFrameShape(QFrame::Box);
    text->setMargin(6);
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    layout->addWidget(text);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("CSCmdBtn1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The permission comes first, because closeEvent would turn down the request that follows
        // without it.
        allowClose();
        closeHostWindow(this);
    });
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // 325 by 127 is the least size; a larger font widens or heightens the hint so that its text
    // stays whole.
    setFixedSize(QSize(325, 127).expandedTo(sizeHint()));
}

void frmF1::closeEvent(QCloseEvent* event) {
    if (m_closeAllowed) {
        event->accept();
    } else {
        // Ignoring the event makes close() return false, so the hint stays open.
        event->ignore();
    }
}

} // namespace quorvel
