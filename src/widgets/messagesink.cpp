#include "widgets/messagesink.h"

#include <QMessageBox>

namespace quorvel {

QString applicationTitle() {
    return QStringLiteral("Quorvel");
}

void DialogMessageSink::show(QWidget* parent, Icon icon, const QString& title, const QString& text) {
    QMessageBox box(parentFor(parent));
    switch (icon) {
    case Icon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    // Messages quote files and their rows; what a file says is never taken as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool DialogMessageSink::ask(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(parentFor(parent));
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(title.isEmpty() ? applicationTitle() : title);
    // Messages quote files and their rows; what a file says is never taken as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace quorvel
