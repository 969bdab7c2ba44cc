#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quorvel {

// The short title of messages that have none of their own.
QString applicationTitle();

// Every modal message of the program goes through this, so tests can record them. A message with
// no parent is one a service reports; the sink places it.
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
    // The window that shows the messages given without a parent: the program's main window.
    void setOwner(QWidget* owner) { m_owner = owner; }
    void show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool ask(QWidget* parent, const QString& title, const QString& text) override;

private:
    QWidget* parentFor(QWidget* parent) const { return parent != nullptr ? parent : m_owner.data(); }

    QPointer<QWidget> m_owner;
};

} // namespace quorvel
