#include "windows/vehicle/singlepayment.h"

#include "widgets/messagesink.h"
#include "widgets/wholenumberfield.h"

#include <QString>
#include <QTimer>
#include <QWidget>

namespace quorvel {

SinglePaymentRefusal::SinglePaymentRefusal(QWidget* window, MessageSink& messages)
    : m_window(window)
    , m_messages(messages) {}

void SinglePaymentRefusal::refuse(WholeNumberField* field, const std::optional<CheckMessage>& refused) {
    if (!refused || m_pending) {
        return;
    }
    m_pending = true;
    // Tied to the window, so a window closed in the meantime drops the answer with it.
    QTimer::singleShot(0, m_window, [this, field, message = *refused] {
        m_messages.show(m_window, MessageSink::Icon::Error, QString::fromStdString(message.title),
                        QString::fromStdString(message.text));
        field->setValue(0.0);
        field->setFocus();
        field->selectAll();
        m_pending = false;
    });
}

} // namespace quorvel
