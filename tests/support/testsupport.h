#pragma once

#include "widgets/messagesink.h"

#include <QList>
#include <QString>

namespace quorvel::test {

// Records messages instead of showing them, so a test can assert text, title and icon.
class RecordingMessageSink final : public MessageSink {
public:
    struct Message {
        Icon icon;
        QString title;
        QString text;
    };
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    QList<Message> messages;
};

} // namespace quorvel::test
