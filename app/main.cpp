/*
 * The process exit status is whatever RunSkyhen returns, passed on unchanged.
 */
#include "app/app.h"

int main(int argc, char** argv) { return sky::RunSkyhen(argc, argv); }
