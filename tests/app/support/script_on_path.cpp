/*
 * Puts an executable shell script in front of PATH for the object's lifetime, so a lookup by bare
 * name finds it before the real command.
 */
#include "tests/app/support/script_on_path.h"

#include "tests/support/test_files.h"

#include <cstdlib>
#include <sys/stat.h>

namespace sorvane::test {

ScriptOnPath::ScriptOnPath(const std::string& command, const std::string& body) {
    const std::string program = dir_.path() + "/" + command;
    write_text(program, "#!/bin/sh\n" + body);
    ::chmod(program.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // An unset PATH is remembered as this default, which the destructor then sets.
    previous_path_ = path ? path : "/usr/bin:/bin";
    ::setenv("PATH", (dir_.path() + ":" + previous_path_).c_str(), 1);
}

ScriptOnPath::~ScriptOnPath() {
    ::setenv("PATH", previous_path_.c_str(), 1);
}

} // namespace sorvane::test
