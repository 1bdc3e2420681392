// The outcome of one notification route, so that the notification chain can move on to
// the next route with the reason the previous one gave.
#pragma once

#include <string>

namespace sorvane {

struct RouteResult {
    enum class Status {
        Delivered,   // handed to the system for showing
        Unavailable, // the route does not exist here (nothing to report)
        Failed,      // the route exists but refused; `error` says why
    };

    Status status = Status::Delivered;
    std::string error;

    static RouteResult delivered() { return {Status::Delivered, {}}; }
    static RouteResult unavailable() { return {Status::Unavailable, {}}; }
    static RouteResult failed(std::string error) { return {Status::Failed, std::move(error)}; }

    bool ok() const { return status == Status::Delivered; }
};

} // namespace sorvane
