// What a start of the application asks for, from its arguments: the window or only the
// tray (`--background`, the login entry's start), and files and folders to convert
// (what a file manager's "open with" hands over), each made absolute here because the
// instance that converts them may run in another folder.
#pragma once

#include <QString>
#include <QStringList>

namespace sorvane {

struct StartRequest {
    static constexpr const char* kBackgroundOption = "--background";

    bool background = false;
    QStringList paths;
    // An argument that looks like an option but is none; the start says so and ends.
    QString unknown_option;

    // `arguments` as QCoreApplication::arguments() gives them (the program first);
    // "--" ends the options, so a path may start with "-".
    static StartRequest parse(const QStringList& arguments, const QString& working_folder);
};

} // namespace sorvane
