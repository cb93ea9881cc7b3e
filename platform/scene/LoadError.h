#pragma once
#include <stdexcept>
#include <string>

// Bad data in a project, scene or input file: the message names the file, the JSON path and
// what was expected. Loaders throw it; the application turns it into one line and exit code 3.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};
