/*
 * Hands RunApplication the arguments without the program name; its result is the exit code.
 */
#include <iostream>

#include "app/Application.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return RunApplication(args, std::cout);
}
