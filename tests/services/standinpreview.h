#pragma once

#include "services/reportrunner.h"

#include <QDialog>

namespace quorvel::test {

// What a report runner opens in the services' own tests, which have no windows: a bare window with
// the title it was given, keeping the report's HTML for the test to read.
inline QWidget* makeStandInPreview(const QString& html, const QString& title, ReportPrinter& /*printer*/,
                                   MessageSink& /*messages*/, FileChooser& /*files*/, QWidget* owner) {
    auto* preview = new QDialog(owner);
    preview->setWindowTitle(title);
    preview->setProperty("html", html);
    return preview;
}

} // namespace quorvel::test
