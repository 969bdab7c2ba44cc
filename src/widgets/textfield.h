#pragma once

#include <QLineEdit>

namespace quorvel {

// A plain text field (names, descriptions) limited by setMaxLength; emits textChanged as any
// line edit does, and sizes itself for its maximum length.
class TextField final : public QLineEdit {
    Q_OBJECT
public:
    explicit TextField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace quorvel
