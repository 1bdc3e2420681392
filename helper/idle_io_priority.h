// While alive, the calling thread's disk reads and writes wait for every other
// program's (the idle I/O class): for walks that only verify what notification said.
#pragma once

namespace sorvane {

class IdleIoPriority {
public:
    IdleIoPriority();
    ~IdleIoPriority();
    IdleIoPriority(const IdleIoPriority&) = delete;
    IdleIoPriority& operator=(const IdleIoPriority&) = delete;

private:
    int saved_ = -1; // the thread's priority before, or -1 when it could not be read
};

} // namespace sorvane
