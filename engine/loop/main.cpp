// The editor qx.
#include "engine/editor.h"

int main(int argc, char **argv) { qx::qxmain(argc, argv); }
