#include "support/testsupport.h"

namespace quorvel::test {

void RecordingMessageSink::show(QWidget*, Icon icon, const QString& title, const QString& text) {
    messages.append({icon, title, text});
}

} // namespace quorvel::test
