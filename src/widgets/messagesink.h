#pragma once

#include <QString>

class QWidget;

namespace quorvel {

// The short title of messages that have none of their own.
QString applicationTitle();

// Every modal message of the program goes through this, so tests can record them.
class MessageSink {
public:
    enum class Icon { None, Information, Warning, Error };
    virtual ~MessageSink() = default;
    // Modal, one OK button; returns when the user has answered.
    virtual void show(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;
    // Modal, Yes and No with No the default; true when the user answered Yes.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text) = 0;
};

class DialogMessageSink final : public MessageSink {
public:
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text) override;
};

} // namespace quorvel
