#pragma once

// What a fixture does when it cannot build its part of the made-up machine (a folder, a link, a
// pseudo-terminal): it calls fixtureFailed(). By default that throws std::runtime_error, which
// ends a benchmark row with its reason; a test program installs a handler that records a test
// failure instead and lets the test go on to its own checks.

#include <functional>
#include <string>

using FixtureFailureHandler = std::function<void(const std::string& what)>;

// Reports that a fixture failed; returns only when the installed handler does.
void fixtureFailed(const std::string& what);

// Replaces the handler; an empty one puts back the throwing default.
void setFixtureFailureHandler(FixtureFailureHandler handler);
