// Where the interchange tests find their files: the project's own fixtures,
// and the shared real files beside the repository (absent on some
// machines).
#pragma once

#include <string>

// The project's fixture tests/fixtures/interchange/<name>, read whole.
std::string fixtureBytes(const std::string& name);
// The path of ../shared/interchange/<relative>, or "" when it is absent.
std::string sharedInterchange(const std::string& relative);
// A file's bytes.
std::string fileBytes(const std::string& path);
