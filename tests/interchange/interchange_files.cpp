/*
 * Reads whole files as raw bytes for the interchange tests, throwing when one cannot be opened,
 * and builds their paths from CUISINOR_SOURCE_DIR.
 */
#include "tests/interchange/interchange_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string fixtureBytes(const std::string& name) {
  return fileBytes(std::string(CUISINOR_SOURCE_DIR) +
                   "/tests/fixtures/interchange/" + name);
}

std::string sharedInterchange(const std::string& relative) {
  std::string path =
      std::string(CUISINOR_SOURCE_DIR) + "/../shared/interchange/" + relative;
  // The empty string lets a test skip itself on a machine without the file.
  return std::filesystem::exists(path) ? path : std::string();
}
