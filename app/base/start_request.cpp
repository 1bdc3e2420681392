#include "app/base/start_request.h"

#include <QDir>

namespace sorvane {

StartRequest StartRequest::parse(const QStringList& arguments, const QString& working_folder) {
    StartRequest request;
    bool options_over = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!options_over && argument == QLatin1String("--")) {
            options_over = true;
        } else if (!options_over && argument == QLatin1String(kBackgroundOption)) {
            request.background = true;
        } else if (!options_over && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            request.unknown_option = argument;
        } else if (!argument.isEmpty()) {
            // Not cleaned: ".." and links stay as the user named them.
            request.paths << (QDir::isAbsolutePath(argument) ? argument
                                                             : working_folder + QLatin1Char('/') + argument);
        }
    }
    return request;
}

} // namespace sorvane
