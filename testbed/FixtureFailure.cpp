/*
 * Keeps one handler for the whole program, empty until set, and throws the message as an exception
 * while there is none.
 */
#include "FixtureFailure.h"

#include <stdexcept>

namespace {

FixtureFailureHandler& handler() {
    static FixtureFailureHandler installed;
    return installed;
}

} // namespace

void fixtureFailed(const std::string& what) {
    if (!handler())
        throw std::runtime_error(what);
    handler()(what);
}

void setFixtureFailureHandler(FixtureFailureHandler handler) {
    ::handler() = std::move(handler);
}
