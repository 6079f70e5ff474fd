// `glimzo`: the desktop game and its headless runner (see Runner.h for the options).
#include "app/desktop/Runner.h"

int main(int argc, char** argv) { return glimzo::glimzoMain(argc, argv); }
