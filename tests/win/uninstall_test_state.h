// The machine as a whole-install test compares it before and after: every registry value
// below the roots an installation writes to, and every file and folder of drive C: outside
// the Windows and temporary folders and the user folders Wine links to the Linux home,
// one line each.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tessaron::testing {

struct MachineState {
  std::set<std::string> lines;  // "reg <key>|<value>|<type>|<data>", "dir <path>", "file <path> <size>"
};

MachineState captureMachineState();

// The lines of one registry key and everything below it, named from `name` on.
std::set<std::string> captureRegistryTree(HKEY root, const std::u16string& subPath, const std::string& name);

// Lines only in `before` ("- ...") or only in `after` ("+ ..."), leaving out those that
// `ignored` picks (activity of other tests running beside this one).
std::vector<std::string> stateDifferences(const MachineState& before, const MachineState& after,
                                          const std::function<bool(const std::string&)>& ignored);

// Whether a difference line is activity that is not the tested product's: tests beside it
// install, register and remove products of their own, the search path changes, and Wine
// keeps settings of its own (the console window's defaults the first time a batch runs in a
// new prefix, the empty Windows Installer folders the first time a package is installed).
bool isOutsideActivity(const std::string& line);

// Polls `done` every 100 ms until it holds or `limit` has passed; returns its last answer.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);

bool pathExists(const std::u16string& path);

}  // namespace tessaron::testing
