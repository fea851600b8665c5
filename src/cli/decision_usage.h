#pragma once

// The usage of `decision`: the tool prints it for `decision --help`, and the
// sibling program that runs the command for its usage errors.
extern const char* const decisionUsage;
// Whether the usage is registered for --help; calling it links this file in.
bool decisionUsageRegistered();
