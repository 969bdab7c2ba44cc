#pragma once

#include "calc/vehiclechecks.h"

#include <optional>

class QWidget;

namespace quorvel {

class MessageSink;
class WholeNumberField;

// Answers a wear-and-tear or lease amount that the other one already excludes. The amount was
// never stored; the message and the field's reset wait until the keystroke that typed it is fully
// handled, so the modal box never opens inside the field's editing. Keystrokes typed while that
// answer waits add no second message.
class SinglePaymentRefusal final {
public:
    SinglePaymentRefusal(QWidget* window, MessageSink& messages);

    void refuse(WholeNumberField* field, const std::optional<CheckMessage>& refused);

private:
    QWidget* m_window;
    MessageSink& m_messages;
    bool m_pending = false;
};

} // namespace quorvel
