/*
 * Builds labels with a fixed text format, since QLabel by default guesses whether text is markup.
 */
#include "app/widgets/plain_label.h"

namespace sorvane {

QLabel* plain_label(const QString& text, const char* object_name) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(object_name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace sorvane
