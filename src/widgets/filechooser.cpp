/*
 * Gets the path from Qt's own save dialog, which takes its filters as one text with ";;" between
 * them, hence the join.
 */
#include "widgets/filechooser.h"

#include <QFileDialog>

namespace quorvel {

QString DialogFileChooser::saveFileName(QWidget* parent, const QString& caption, const QString& suggestedPath,
                                        const QStringList& filters, QString* chosenFilter) {
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, filters.join(QStringLiteral(";;")),
                                        chosenFilter);
}

} // namespace quorvel
