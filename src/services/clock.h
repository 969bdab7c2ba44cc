#pragma once

#include <QTime>

namespace quorvel {

// The time of day the start-up hint looks at; tests set their own.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QTime currentTime() const = 0;
};

class SystemClock final : public Clock {
public:
    QTime currentTime() const override { return QTime::currentTime(); }
};

} // namespace quorvel
