// Authenticode signing of a finished program with osslsigncode, which the build machine
// provides. The signing time is the build time, so the same inputs sign to the same bytes
// unless a time-stamp server adds its own countersignature.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "project_definition.h"
#include "result.h"

namespace tessaron::builder {

// The osslsigncode arguments (after the program name) that sign `input` into `output`;
// with a password variable the password is read from standard input ("-readpass -").
std::vector<std::string> signingArguments(const SigningSettings& signing, const std::string& input,
                                          const std::string& output);

// Signs `input` into `output` (which must not exist yet); `what` names the program in
// errors ("the installer"). The password is taken from the
// environment variable the project names and handed over through a pipe, never on a
// command line. Fails with osslsigncode's own report when it refuses.
Status signProgram(const SigningSettings& signing, const std::filesystem::path& input,
                   const std::filesystem::path& output, const std::string& what);

}  // namespace tessaron::builder
