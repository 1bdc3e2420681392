/*
 * Resolves a program through Qt and starts it detached. start_detached() calls find_program()
 * first, so an unknown name comes back as an ENOENT message before any process is set up.
 */
#include "platform/detached_process.h"

#include "shared/system_error.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>

namespace sorvane {

std::string find_program(const std::string& name) {
    // A name with a slash skips the search path: "./tool" is accepted only if that very file
    // exists and is executable.
    if (name.find('/') != std::string::npos) {
        const QFileInfo file(QString::fromStdString(name));
        return file.isFile() && file.isExecutable() ? name : std::string();
    }
    return QStandardPaths::findExecutable(QString::fromStdString(name)).toStdString();
}

std::optional<std::string> start_detached(const std::string& program,
                                          const std::vector<std::string>& arguments) {
    const std::string path = find_program(program);
    if (path.empty()) {
        return errno_message(ENOENT, program);
    }
    QStringList args;
    // Arguments are passed one by one with no shell between, so "a b.oga" stays a single argument.
    for (const auto& argument : arguments) {
        args << QString::fromStdString(argument);
    }
    QProcess process;
    process.setProgram(QString::fromStdString(path));
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        return process.errorString().toStdString();
    }
    return std::nullopt;
}

} // namespace sorvane
